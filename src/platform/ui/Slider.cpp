#include "platform/ui/Slider.h"

#include <algorithm>

namespace ui {

void Slider::setValue(double value) { value_ = std::clamp(value, minimumValue, maximumValue); }

double Slider::thumbX() const
{
    const double span = maximumValue - minimumValue;
    return span > 0 ? (value_ - minimumValue) / span * bounds().width() : 0;
}

void Slider::moveTo(double x)
{
    const double w = bounds().width();
    const double k = w > 0 ? std::clamp(x / w, 0.0, 1.0) : 0;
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
