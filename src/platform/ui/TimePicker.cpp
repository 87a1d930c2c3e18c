#include "platform/ui/TimePicker.h"

#include <cstdio>

namespace ui {

void TimePicker::setTime(int hour, int minute)
{
    hour_ = ((hour % 24) + 24) % 24;
    minute_ = ((minute % 60) + 60) % 60;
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
