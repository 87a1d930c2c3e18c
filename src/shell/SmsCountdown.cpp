/*
 * Swaps the ask button for a label that counts down once a second, keeping the count in a variable
 * owned by the caller.
 */
#include "shell/SmsCountdown.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <string>

namespace {

std::string shownText(std::int64_t value) { return std::to_string(value) + "S后重新获取"; }

} // namespace

// The timer callback holds a raw `this`, so the timer must stop before the object goes.
SmsCountdown::~SmsCountdown()
{
    if (timer_) timer_->invalidate();
}

void SmsCountdown::start(ui::Label& label, ui::Button& button, std::int64_t seconds)
{
    if (timer_) timer_->invalidate();
    label_ = &label;
    button_ = &button;
    value_ = seconds;
    label.setText(shownText(seconds)); // never an earlier countdown's last value
    label.setHidden(false);
    button.setHidden(true);
    timer_ = fnd::Timer::schedule(fnd::seconds(1), true, [this] { tick(); });
}

void SmsCountdown::tick()
{
    // Starting from 2, the ticks show 2, 1 and 0, and the third one ends the countdown.
    const std::int64_t shown = value_;
    label_->setText(shownText(shown));
    --value_;
    if (shown > 0) return;
    value_ = kSeconds;
    end();
    if (enablesButton_) button_->setEnabled(true);
}

void SmsCountdown::end()
{
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (label_) label_->setHidden(true);
    if (button_) button_->setHidden(false);
}
