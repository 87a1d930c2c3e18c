#include "host/qt/QtFontMetrics.h"

#include "host/qt/EmojiRuns.h"
#include "host/qt/TextBlock.h"
#include "host/qt/TextBlockCache.h"

#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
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

namespace {

// The advance of one line, its runs of emoji in their own larger type as the painter sets them (EmojiRuns).
double advanceOf(const QString& line, const QFont& font)
{
    if (!EmojiRuns::contains(line)) return QFontMetricsF(font).horizontalAdvance(line);
    QTextCharFormat format;
    format.setFont(font);
    double advance = 0;
    for (const auto& run : EmojiRuns::split(line, {{0, static_cast<int>(line.size()), format}}))
        advance += QFontMetricsF(run.format.font()).horizontalAdvance(line.mid(run.start, run.length));
    return advance;
}

} // namespace

double QtFontMetrics::widthOf(const std::string& utf8, const ui::Font& font) const
{
    return keptWidth(false, utf8, font, [&] { return advanceOf(QString::fromStdString(utf8), toQFont(font)); });
}

double QtFontMetrics::inkWidthOf(const std::string& utf8, const ui::Font& font) const
{
    return keptWidth(true, utf8, font, [&] {
        const QFont qfont = toQFont(font);
        QTextCharFormat format;
        format.setFont(qfont);
        TextBlock::Style style;
        style.maxLines = 1;
        double widest = 0;
        for (const QString& line : QString::fromStdString(utf8).split(QChar('\n'))) {
            widest = std::max(widest, advanceOf(line, qfont));
            // Laid out as the painter lays it out, at no width: one line, not shortened.
            const TextBlock laid(line, {{0, static_cast<int>(line.size()), format}}, qfont, 0, style);
            widest = std::max(widest, laid.naturalWidth());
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
