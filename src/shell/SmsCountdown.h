#pragma once

#include "platform/foundation/Timer.h"

#include <cstdint>
#include <memory>

namespace ui {
class Button;
class Label;
} // namespace ui

// The countdown after an SMS code was sent: the label shows "%ldS后重新获取" with the value from the start and
// every second, the value then dropping by one; after the label has shown 0 it hides, the ask button shows again and the value is back at
// 90. The value is shared by every screen of one kind (`value`). Leaving the screen ends the countdown the same
// way, so the pupil can always ask again.
class SmsCountdown {
public:
    static constexpr std::int64_t kSeconds = 90;

    // `enablesButton`: the end also enables the ask button (otherwise it keeps its enabled state).
    SmsCountdown(std::int64_t& value, bool enablesButton) : value_(value), enablesButton_(enablesButton) {}
    ~SmsCountdown();

    // Counts down from `seconds` (a school's own wait, when it named one).
    void start(ui::Label& label, ui::Button& button, std::int64_t seconds = kSeconds);
    // Stops the timer, hides the label and shows the button.
    void end();
    bool isRunning() const { return timer_ != nullptr; }

private:
    void tick();

    std::int64_t& value_;
    bool enablesButton_;
    std::shared_ptr<fnd::Timer> timer_;
    ui::Label* label_ = nullptr;
    ui::Button* button_ = nullptr;
};
