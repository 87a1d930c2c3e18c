#include "shell/SmsCountdown.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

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
    label.setHidden(false);
    button.setHidden(true);
    timer_ = fnd::Timer::schedule(fnd::seconds(1), true, [this] { tick(); });
}

void SmsCountdown::tick()
{
    const std::int64_t shown = value_;
    label_->setText(std::to_string(shown) + "S后重新获取");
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
