#include "host/qt/QtFontMetrics.h"

#include "host/qt/TextBlockCache.h"

#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

namespace qthost {

QFont QtFontMetrics::toQFont(const ui::Font& font)
{
    QFont f;
    QStringList families;
    if (!font.family.empty()) families << QString::fromStdString(font.family);
    // Emoji come from the one colour font: left to the system's choice, some faces would fall to a font that
    // draws them as black outlines, others to the colour font, side by side in one message.
    families << "Liberation Sans" << "Arial" << "WenQuanYi Micro Hei" << "Noto Color Emoji";
    f.setFamilies(families);
    f.setPixelSize(std::max(1, static_cast<int>(font.size + 0.5)));
    f.setBold(font.bold);
    return f;
}

namespace {

constexpr double kUnlimitedWidth = 1e6;

// Titles are measured again on every paint: the widths are kept, per thread, for the fonts and texts seen.
using WidthKey = std::tuple<bool, std::string, double, bool, std::string>;

double keptWidth(bool ink, const std::string& utf8, const ui::Font& font, const std::function<double()>& measure)
{
    constexpr std::size_t kKept = 4096;
    thread_local std::map<WidthKey, double> widths;
    const WidthKey key{ink, font.family, font.size, font.bold, utf8};
    if (const auto found = widths.find(key); found != widths.end()) return found->second;
    if (widths.size() >= kKept) widths.clear();
    const double width = measure();
    widths.emplace(key, width);
    return width;
}

} // namespace

double QtFontMetrics::widthOf(const std::string& utf8, const ui::Font& font) const
{
    return keptWidth(false, utf8, font, [&] {
        return QFontMetricsF(toQFont(font)).horizontalAdvance(QString::fromStdString(utf8));
    });
}

double QtFontMetrics::inkWidthOf(const std::string& utf8, const ui::Font& font) const
{
    return keptWidth(true, utf8, font, [&] {
        const QFont qfont = toQFont(font);
        double widest = 0;
        for (const QString& line : QString::fromStdString(utf8).split(QChar('\n'))) {
            widest = std::max(widest, QFontMetricsF(qfont).horizontalAdvance(line));
            QTextLayout layout(line, qfont);
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine laid = layout.createLine();
            if (laid.isValid()) {
                laid.setLineWidth(kUnlimitedWidth);
                widest = std::max(widest, laid.naturalTextWidth());
            }
            layout.endLayout();
        }
        return widest;
    });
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
