#pragma once

#include "platform/ui/AttributedText.h"
#include "platform/ui/FontMetrics.h"

#include <string>
#include <vector>

namespace ui {

// Text measurement on top of the installed font metrics: a line's size, wrapping at a width as the metrics
// break lines, the kit's greedy wrapping (at spaces where possible, between Chinese characters, inside a word
// only when it alone is too wide, and at every line break), heights with line spacing and per-run fonts, and
// the font that fits one line.
class TextMetrics {
public:
    explicit TextMetrics(const FontMetrics& metrics = FontMetrics::shared()) : metrics_(metrics) {}

    Size lineSize(const std::string& text, const Font& font) const;
    // The lines as the installed metrics break them (what the host paints).
    std::vector<std::string> wrap(const std::string& text, const Font& font, double width) const;
    // The lines broken greedily on the metrics' widths.
    std::vector<std::string> greedyWrap(const std::string& text, const Font& font, double width) const;
    double heightAtWidth(const std::string& text, const Font& font, double width, double lineSpacing = 0) const;
    // Runs without a font of their own use `font`; the spacing is the text's line spacing. Text in one font
    // is measured as the metrics break lines.
    double heightAtWidth(const AttributedText& text, const Font& font, double width) const;
    // The narrowest width, at most `maxWidth`, in which the installed metrics break the text into as few lines as
    // at `maxWidth`: the width of its ink (a single "W" reaches past its advance, and the host shortens a line
    // whose ink passes its box), widened where the host breaks a line whose ink passes the width, as a final "t"
    // does. A box this wide shows the text as it was measured.
    double fittingWidth(const std::string& text, const Font& font, double maxWidth) const;
    // The font shrunk (not below minimumScale of its size) so that the text fits `width` on one line.
    Font fontToFit(const std::string& text, const Font& font, double width, double minimumScale) const;

private:
    struct Glyph {
        std::string text;
        Font font;
        double width;
    };
    struct Line {
        std::vector<Glyph> glyphs;
        double height = 0;
    };
    std::vector<Glyph> glyphs(const std::vector<AttributedText::Segment>& segments, const Font& font) const;
    std::vector<Line> layout(const std::vector<Glyph>& glyphs, double width) const;
    static double height(const std::vector<Line>& lines, double spacing);

    const FontMetrics& metrics_;
};

} // namespace ui
