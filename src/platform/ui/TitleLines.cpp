/*
 * Decides whether a name fits one line, shrunk if need be, or takes two lines in the smallest
 * type, and sets up a label accordingly.
 */
#include "platform/ui/TitleLines.h"

#include "platform/ui/FontMetrics.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace ui {

TitleLines::Fit TitleLines::measure(const std::string& text, const Font& font, double width, double floor)
{
    const FontMetrics& metrics = FontMetrics::shared();
    const Font small = font.withSize(font.size * std::clamp(floor, 0.1, 1.0));
    // With a floor of 0.7 and a width of 100, a name 130 wide shrinks to about 91 and keeps one
    // line; one 160 wide needs about 112 and takes two.
    if (width <= 0 || metrics.widthOf(text, small) <= width) // no room known yet: nothing to fit
        return {font, 1, metrics.lineHeight(font)};
    return {small, 2, 2 * metrics.lineHeight(small)};
}

double TitleLines::apply(Label& label, const std::string& text, const Font& font, double width, double floor)
{
    const Fit fit = measure(text, font, width, floor);
    label.setText(text);
    label.setFont(fit.font);
    label.setNumberOfLines(fit.lines);
    label.setLineBreakMode(LineBreakMode::TruncatingTail);
    // Two lines already use the smallest type, so only a single line may shrink further.
    label.setAdjustsFontSizeToFitWidth(fit.lines == 1 && floor < 1);
    label.setMinimumScaleFactor(std::clamp(floor, 0.1, 1.0));
    return fit.height;
}

} // namespace ui
