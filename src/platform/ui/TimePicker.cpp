#include "platform/ui/TimePicker.h"

#include <cstdio>

namespace ui {

void TimePicker::setTime(int hour, int minute)
{
    constexpr int kDay = 24 * 60;
    const int total = ((hour * 60 + minute) % kDay + kDay) % kDay;
    hour_ = total / 60;
    minute_ = total % 60;
}

void TimePicker::choose(int hour, int minute)
{
    const int h = hour_, m = minute_;
    setTime(hour, minute);
    if (h != hour_ || m != minute_) sendActions(ValueChanged);
}

std::string TimePicker::describe() const
{
    char text[32];
    std::snprintf(text, sizeof text, "TimePicker %02d:%02d", hour_, minute_);
    return text;
}

} // namespace ui
