#include "exams/checks/ProgressTick.h"

#include "platform/foundation/Clock.h"

#include <chrono>

namespace {
// Far enough that a paused tick never fires while a check is open, near enough for the host's timers (whole
// milliseconds in an int).
constexpr auto kFarAhead = std::chrono::hours(24);
} // namespace

void ProgressTick::make()
{
    if (timer_ && timer_->isValid()) return;
    std::function<void()> tick = tick_;
    timer_ = fnd::Timer::schedule(fnd::seconds(kInterval), true, [tick] { tick(); });
    timer_->setFireDate(timer_->fireDate() + kFarAhead);
}

void ProgressTick::resume()
{
    make();
    running_ = true;
    timer_->setFireDate(fnd::RunLoop::main()->clock()->monotonicNow());
}

void ProgressTick::pause()
{
    running_ = false;
    if (timer_) timer_->setFireDate(timer_->fireDate() + kFarAhead);
}

void ProgressTick::stop()
{
    running_ = false;
    if (timer_) timer_->invalidate();
    timer_.reset();
}
