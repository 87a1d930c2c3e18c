#pragma once

#include "platform/ui/AttributedText.h"
#include "platform/ui/Geometry.h"

#include <optional>
#include <string>

// Question and group texts of a paper mark a line break with "###". These helpers turn such a text into
// line-spaced text and measure it through the installed font metrics, so that measuring and painting agree.
class YCHeight {
public:
    static constexpr const char* kBreakMarker = "###";
    static constexpr int kMaxMarkers = 30;

    // The first of at most 30 markers becomes a line break and the later ones are removed; the whole text
    // gets the line spacing (no font: the label's font applies).
    static ui::AttributedText YCSpaceingWithSpace(const std::string& text, double spacing);
    // Height of the text (first marker as a line break) in the bold question font with line spacing 9,
    // within `size`, plus 40 + 9.
    static double YCHeightWithSize(const std::string& text, ui::Size size);
    // The same with line spacing 7, plus 20 + 7.
    static double YCHeightWithSizeSpaceSeven(const std::string& text, ui::Size size);

    // The row height rule of the question, group and blank header rows: nothing for no text; else 19 for a
    // marker, plus the text (marker kept) measured within the screen width less the device's margin in the
    // bold system font of the device's size, plus 20 + spacing.
    struct RowFont {
        double margin;
        double tabletSize;
        double phoneSize;
        double tabletMargin;
    };
    // The left and right inset of the rows' texts and option buttons: wider on a tablet.
    static double rowInset();
    static double getHeight(const std::optional<std::string>& text, double spacing, RowFont row);

    // The font size for the device: the tablet size when the tablet flag is set.
    static double sized(double tabletSize, double phoneSize);

private:
    static double measured(const std::string& text, double fontSize, double width, double height, double spacing);
};
