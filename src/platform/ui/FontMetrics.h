#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

// Measures text. The kit ships an estimate good enough for headless tests; the host installs real metrics.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // The advance of the text on one line: where the next text would start.
    virtual double widthOf(const std::string& utf8, const Font& font) const;
    // The width the text needs on one line to show all of its ink: its advance, or more where its last glyph
    // reaches past the advance (a final "W" or "t" in many fonts). The kit's estimate has no ink of its own.
    virtual double inkWidthOf(const std::string& utf8, const Font& font) const;
    virtual double lineHeight(const Font& font) const;

    // The lines the text breaks into within `maxWidth` (0 = unlimited): at every "\n", at spaces, between
    // Chinese characters, inside a word only when it alone is too wide. The kit breaks greedily on its own
    // widths; the host breaks exactly as its painter does.
    virtual std::vector<std::string> breakLines(const std::string& utf8, const Font& font, double maxWidth) const;

    // Size of the text broken into lines within `maxWidth` (0 = unlimited), counting at most `lines` lines
    // (0 = unlimited): the widest line's ink by the number of lines at the font's line height.
    Size sizeOf(const std::string& utf8, const Font& font, double maxWidth, int lines = 0) const;

    static const FontMetrics& shared();
    static void install(std::shared_ptr<const FontMetrics> metrics);
};

} // namespace ui
