#include "host/qt/QtFontMetrics.h"

#include "host/qt/TextBlockCache.h"

#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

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

std::vector<std::string> QtFontMetrics::breakLines(const std::string& utf8, const ui::Font& font,
                                                  double maxWidth) const
{
    const QString text = QString::fromStdString(utf8);
    const QFont qfont = toQFont(font);
    QTextCharFormat format;
    format.setFont(qfont);
    TextBlock::Style style;
    style.mode = ui::LineBreakMode::WordWrapping;
    const auto block = TextBlockCache::shared().block(text, {{0, static_cast<int>(text.size()), format}}, qfont,
                                                      maxWidth, style);
    std::vector<std::string> lines;
    for (const QString& line : block->lines()) lines.push_back(line.toStdString());
    return lines;
}

double QtFontMetrics::lineHeight(const ui::Font& font) const { return QFontMetricsF(toQFont(font)).lineSpacing(); }

} // namespace qthost
