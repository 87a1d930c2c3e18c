#include "platform/ui/TimePicker.h"

#include "platform/ui/PickerView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

namespace {
// "00", "01", ... up to count - 1.
std::vector<std::string> twoDigitRows(int count)
{
    std::vector<std::string> rows;
    for (int i = 0; i < count; ++i) {
        char text[4];
        std::snprintf(text, sizeof text, "%02d", i);
        rows.emplace_back(text);
    }
    return rows;
}
} // namespace

TimePicker::TimePicker(Rect frame)
    : Control(frame), hours_(make<PickerView>(Rect{}, twoDigitRows(24))), minutes_(make<PickerView>(Rect{}, twoDigitRows(60)))
{
    for (const auto& wheel : {hours_, minutes_}) {
        wheel->showsSelectionBand = false; // the picker draws one band across both
        wheel->onSelect = [this](int) { choose(hours_->selectedRow(), minutes_->selectedRow()); };
        addSubview(wheel);
    }
    layoutSubviews();
}

void TimePicker::setTime(int hour, int minute)
{
    constexpr int kDay = 24 * 60;
    const int total = ((hour * 60 + minute) % kDay + kDay) % kDay;
    hour_ = total / 60;
    minute_ = total % 60;
    showTime();
}

void TimePicker::showTime()
{
    if (hours_->selectedRow() != hour_) hours_->selectRow(hour_);
    if (minutes_->selectedRow() != minute_) minutes_->selectRow(minute_);
}

void TimePicker::choose(int hour, int minute)
{
    const int h = hour_, m = minute_;
    setTime(hour, minute);
    if (h != hour_ || m != minute_) sendActions(ValueChanged);
}

Rect TimePicker::selectionBand() const
{
    const double height = PickerView::rowHeight();
    return {bounds().minX(), bounds().midY() - height / 2, bounds().width(), height};
}

void TimePicker::layoutSubviews()
{
    // The wheels show whole rows only: as many as fit, an odd number so that the middle one lies across the
    // band, and the wheels centred on the picker's middle (no row cut in half at their top and bottom edges).
    const Rect b = bounds();
    const double row = PickerView::rowHeight();
    const int rows = std::max(1, static_cast<int>(std::floor((b.height() / row - 1) / 2)) * 2 + 1);
    const double height = std::min(b.height(), rows * row), top = b.midY() - height / 2;
    hours_->setFrame({b.midX() - kWheelWidth - 4, top, kWheelWidth, height});
    minutes_->setFrame({b.midX() + 4, top, kWheelWidth, height});
}

std::string TimePicker::describe() const
{
    char text[32];
    std::snprintf(text, sizeof text, "TimePicker %02d:%02d", hour_, minute_);
    return text;
}

} // namespace ui
