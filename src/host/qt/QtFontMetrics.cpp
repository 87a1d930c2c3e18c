#include "host/qt/QtFontMetrics.h"

#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace qthost {

QFont QtFontMetrics::toQFont(const ui::Font& font)
{
    QFont f;
    QStringList families;
    if (!font.family.empty()) families << QString::fromStdString(font.family);
    families << "Liberation Sans" << "Arial" << "WenQuanYi Micro Hei";
    f.setFamilies(families);
    f.setPixelSize(std::max(1, static_cast<int>(font.size + 0.5)));
    f.setBold(font.bold);
    return f;
}

double QtFontMetrics::widthOf(const std::string& utf8, const ui::Font& font) const
{
    return QFontMetricsF(toQFont(font)).horizontalAdvance(QString::fromStdString(utf8));
}

double QtFontMetrics::lineHeight(const ui::Font& font) const { return QFontMetricsF(toQFont(font)).lineSpacing(); }

} // namespace qthost
