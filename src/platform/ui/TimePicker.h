#pragma once

#include "platform/ui/Control.h"

namespace ui {

// A picker of a time of day (hour and minute); a user's change sends ValueChanged.
class TimePicker : public Control {
public:
    explicit TimePicker(Rect frame = {}) : Control(frame) {}

    int hour() const { return hour_; }
    int minute() const { return minute_; }
    // Sets the time in code, without sending actions; the time wraps round the day (20:75 is 21:15).
    void setTime(int hour, int minute);
    // A user's choice: sets the time and sends ValueChanged when it changed.
    void choose(int hour, int minute);
    std::string describe() const override;

private:
    int hour_ = 0;
    int minute_ = 0;
};

} // namespace ui
