/*
 * Rewrites break markers in texts and adds up the heights of the boxes that hold them. The height
 * methods share one measuring step in the bold system font, then add fixed padding and the line
 * spacing. Font sizes and margins depend on the tablet flag, so a height fits only the device it
 * was computed on.
 */
#include "exams/views/YCHeight.h"

#include "exams/views/MPUtils.h"
#include "platform/ui/Device.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>

namespace {

constexpr double kMarkerExtra = 19;

std::string firstMarkerAsBreak(std::string text)
{
    const std::size_t at = text.find(YCHeight::kBreakMarker);
    if (at != std::string::npos) text.replace(at, 3, "\n");
    return text;
}

} // namespace

ui::AttributedText YCHeight::YCSpaceingWithSpace(const std::string& text, double spacing)
{
    std::string copy = text;
    std::size_t from = 0;
    for (int found = 0; found < kMaxMarkers; ++found) {
        // The search resumes where the last edit ended: "a###b###c" becomes "a\nb###c", goes on
        // from index 2 and ends as "a\nbc". A 31st marker would stay in the text.
        const std::size_t at = copy.find(kBreakMarker, from);
        if (at == std::string::npos) break;
        copy.replace(at, 3, found == 0 ? "\n" : "");
        from = at + (found == 0 ? 1 : 0);
    }
    ui::AttributedText spaced(copy);
    spaced.setLineSpacing(spacing);
    return spaced;
}

double YCHeight::sized(double tabletSize, double phoneSize) { return MPUtils::deviceIsIpad() ? tabletSize : phoneSize; }

double YCHeight::rowInset() { return sized(20, 10); }

double YCHeight::measured(const std::string& text, double fontSize, double width, double height, double spacing)
{
    const double measuredHeight =
        ui::TextMetrics().heightAtWidth(text, ui::Font::boldSystem(fontSize), width, spacing);
    // A height of zero or less means no limit.
    return height > 0 ? std::min(measuredHeight, height) : measuredHeight;
}

double YCHeight::YCHeightWithSize(const std::string& text, ui::Size size)
{
    // The limit applies before the padding, so the result can exceed size.height by up to 49.
    return measured(firstMarkerAsBreak(text), sized(20, 15), size.width, size.height, 9) + 40 + 9;
}

double YCHeight::YCHeightWithSizeSpaceSeven(const std::string& text, ui::Size size)
{
    return measured(firstMarkerAsBreak(text), sized(20, 15), size.width, size.height, 7) + 20 + 7;
}

double YCHeight::getHeight(const std::optional<std::string>& text, double spacing, RowFont row)
{
    if (!text) return 0;
    const double extra = text->find(kBreakMarker) != std::string::npos ? kMarkerExtra : 0;
    const double width = ui::Device::current().screenSize().width - sized(row.tabletMargin, row.margin);
    // With a marker, spacing 9 and a measured height of 40, this gives 19 + 40 + 20 + 9 = 88. An
    // empty text still gets the padding.
    return extra + measured(*text, sized(row.tabletSize, row.phoneSize), width, 0, spacing) + 20 + spacing;
}
