/*
 * Measures and wraps text by two routes. Text in one font goes to the installed metrics'
 * breakLines(); text with mixed fonts is split into glyphs that carry their own font and width,
 * which layout() breaks greedily and height() adds up. fittingWidth() and fontToFit() work the
 * other way, looking for a width or a font size that suits a given text. Nothing is cached, so
 * each call measures anew.
 */
#include "platform/ui/TextMetrics.h"

#include "platform/ui/Utf8.h"

#include <algorithm>

namespace ui {

namespace {
// There is no upper bound, so an emoji such as U+1F600 also allows a break on either side.
bool isCjk(const std::string& ch) { return !ch.empty() && utf8::decode(ch).front() >= 0x2E80; }
} // namespace

Size TextMetrics::lineSize(const std::string& text, const Font& font) const
{
    return {metrics_.widthOf(text, font), metrics_.lineHeight(font)};
}

std::vector<TextMetrics::Glyph> TextMetrics::glyphs(const std::vector<AttributedText::Segment>& segments,
                                                    const Font& font) const
{
    std::vector<Glyph> out;
    for (const auto& segment : segments) {
        const Font f = segment.font.value_or(font);
        for (char32_t c : utf8::decode(segment.text)) {
            const std::string ch = utf8::encode(std::u32string(1, c));
            // A line break gets no width because layout() consumes it instead of placing it on a
            // line.
            out.push_back({ch, f, c == U'\n' ? 0 : metrics_.widthOf(ch, f)});
        }
    }
    return out;
}

std::vector<TextMetrics::Line> TextMetrics::layout(const std::vector<Glyph>& glyphs, double width) const
{
    std::vector<Line> lines(1);
    double used = 0;
    std::size_t breakAfter = 0;  // glyphs of the current line up to a break opportunity; 0 = none yet
    for (const Glyph& g : glyphs) {
        Line& line = lines.back();
        if (g.text == "\n") {
            // Gives an empty line the height of its line break's font; without glyphs it would
            // otherwise count as 0.
            if (line.height == 0) line.height = metrics_.lineHeight(g.font);
            lines.emplace_back();
            used = 0;
            breakAfter = 0;
            continue;
        }
        // A space may hang past the edge rather than start a line, and a glyph wider than the
        // whole width still gets a line. A width of 0 or less turns wrapping off.
        if (width > 0 && used + g.width > width && !line.glyphs.empty() && g.text != " ") {
            const bool cjkBreak = isCjk(g.text) || isCjk(line.glyphs.back().text);
            // With glyphs 10 wide and a width of 50, "ab cdef" overflows at "e": breakAfter is 3,
            // so "ab " stays, "cd" is carried down and used restarts at 20. Next to a CJK glyph,
            // or with no break opportunity, the line is cut right here.
            const std::size_t keep = cjkBreak || breakAfter == 0 ? line.glyphs.size() : breakAfter;
            // Copied out before emplace_back(), which may move the lines and leave `line`
            // dangling; the code after it uses lines.back().
            std::vector<Glyph> carried(line.glyphs.begin() + keep, line.glyphs.end());
            line.glyphs.resize(keep);
            lines.emplace_back();
            lines.back().glyphs = std::move(carried);
            used = 0;
            for (const Glyph& c : lines.back().glyphs) used += c.width;
            breakAfter = 0;
        }
        lines.back().glyphs.push_back(g);
        used += g.width;
        if (g.text == " " || isCjk(g.text)) breakAfter = lines.back().glyphs.size();
    }
    for (Line& line : lines)
        for (const Glyph& g : line.glyphs) line.height = std::max(line.height, metrics_.lineHeight(g.font));
    return lines;
}

double TextMetrics::height(const std::vector<Line>& lines, double spacing)
{
    double total = 0;
    for (const Line& line : lines) total += line.height;
    // Needs at least one line, as layout() always returns: the unsigned size() - 1 would wrap
    // round on an empty vector.
    return total + spacing * double(lines.size() - 1);
}

std::vector<std::string> TextMetrics::wrap(const std::string& text, const Font& font, double width) const
{
    return metrics_.breakLines(text, font, width);
}

std::vector<std::string> TextMetrics::greedyWrap(const std::string& text, const Font& font, double width) const
{
    std::vector<std::string> out;
    for (const Line& line : layout(glyphs({{text, std::nullopt, std::nullopt}}, font), width)) {
        std::string s;
        for (const Glyph& g : line.glyphs) s += g.text;
        out.push_back(s);
    }
    return out;
}

double TextMetrics::heightAtWidth(const std::string& text, const Font& font, double width, double lineSpacing) const
{
    const auto lines = static_cast<double>(metrics_.breakLines(text, font, width).size());
    // Spacing goes between lines only: 3 lines of 20 with a spacing of 4 give 60 + 8 = 68.
    return lines * metrics_.lineHeight(font) + lineSpacing * (lines - 1);
}

double TextMetrics::heightAtWidth(const AttributedText& text, const Font& font, double width) const
{
    const auto segments = text.segments();
    const Font first = segments.empty() ? font : segments.front().font.value_or(font);
    // Compares resolved fonts, so a run that names the default font matches one that names none.
    // Text without segments counts as one font.
    const bool oneFont = std::all_of(segments.begin(), segments.end(),
                                     [&](const AttributedText::Segment& s) { return s.font.value_or(font) == first; });
    if (oneFont) return heightAtWidth(text.text(), first, width, text.lineSpacing());
    auto lines = layout(glyphs(segments, font), width);
    if (lines.size() == 1 && lines.front().height == 0) lines.front().height = metrics_.lineHeight(font);
    return height(lines, text.lineSpacing());
}

double TextMetrics::fittingWidth(const std::string& text, const Font& font, double maxWidth) const
{
    const std::size_t lines = metrics_.breakLines(text, font, maxWidth).size();
    // Starts at the larger of advance and ink width, then grows by 1 until the line count is no
    // higher than at maxWidth. From 40.5 with a maximum of 42 it tries 40.5 and 41.5, then ends at
    // 42.
    double width = std::min(maxWidth, std::max(lineSize(text, font).width, metrics_.inkWidthOf(text, font)));
    while (width < maxWidth && metrics_.breakLines(text, font, width).size() > lines) width = std::min(maxWidth, width + 1);
    return width;
}

Font TextMetrics::fontToFit(const std::string& text, const Font& font, double width, double minimumScale) const
{
    const double full = metrics_.widthOf(text, font);
    if (width <= 0 || full <= width) return font;
    // At size 20, a text 200 wide in a width of 150 scales by 0.75 to size 15; a minimumScale of
    // 0.8 stops it at 16, where it may still be too wide.
    return font.withSize(font.size * std::max(minimumScale, width / full));
}

} // namespace ui
