#pragma once

#include "platform/ui/Control.h"

#include <memory>

namespace ui {

class PickerView;

// A picker of a time of day: an hour wheel (00 to 23) and a minute wheel (00 to 59) side by side across a
// selection band. A user's change, on either wheel, sends ValueChanged.
class TimePicker : public Control {
public:
    static constexpr double kWheelWidth = 80;

    explicit TimePicker(Rect frame = {});

    int hour() const { return hour_; }
    int minute() const { return minute_; }
    // Sets the time in code, without sending actions; the time wraps round the day (20:75 is 21:15).
    void setTime(int hour, int minute);
    // A user's choice: sets the time and sends ValueChanged when it changed.
    void choose(int hour, int minute);
    PickerView& hourWheel() { return *hours_; }
    PickerView& minuteWheel() { return *minutes_; }
    // The band across the middle that marks the chosen time, in the picker's coordinates.
    Rect selectionBand() const;

    void layoutSubviews() override;
    std::string describe() const override;

private:
    void showTime();

    int hour_ = 0;
    int minute_ = 0;
    std::shared_ptr<PickerView> hours_, minutes_;
};

} // namespace ui
