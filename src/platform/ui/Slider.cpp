#include "platform/ui/Slider.h"

#include <algorithm>

namespace ui {

void Slider::setValue(double value) { value_ = std::clamp(value, minimumValue, maximumValue); }

namespace {
// The inset of the thumb's way at either end: its radius, or less on a slider too short for a whole thumb.
double thumbInset(double width) { return std::min(Slider::kThumbRadius, width / 2); }
} // namespace

double Slider::xOf(double value) const
{
    const double span = maximumValue - minimumValue, inset = thumbInset(bounds().width());
    const double k = span > 0 ? std::clamp((value - minimumValue) / span, 0.0, 1.0) : 0;
    return inset + k * (bounds().width() - 2 * inset);
}

void Slider::moveTo(double x)
{
    const double inset = thumbInset(bounds().width()), w = bounds().width() - 2 * inset;
    const double k = w > 0 ? std::clamp((x - inset) / w, 0.0, 1.0) : 0;
    const double before = value_;
    setValue(minimumValue + k * (maximumValue - minimumValue));
    moved_ = moved_ || value_ != before;
    if (continuous && value_ != before) sendActions(ValueChanged);
}

void Slider::continueTracking(Point p) { moveTo(p.x); }

void Slider::endTracking(Point p, bool)
{
    moveTo(p.x);
    if (!continuous && moved_) sendActions(ValueChanged);
    moved_ = false;
}

std::string Slider::describe() const { return "Slider " + std::to_string(value_); }

} // namespace ui
