/*
 * Drives a frame callback from a repeating main run loop timer that exists only between start()
 * and invalidate().
 */
#include "platform/ui/DisplayLink.h"

#include "platform/ui/MainClock.h"

#include <algorithm>

namespace ui {

DisplayLink::DisplayLink(std::function<void(double)> callback, int frameInterval)
    : callback_(std::move(callback)), interval_(std::max(1, frameInterval))
{
}

// The timer's closure holds a bare this, so it must be stopped here.
DisplayLink::~DisplayLink() { invalidate(); }

void DisplayLink::start()
{
    if (timer_) return;
    timer_ = fnd::Timer::schedule(
        fnd::seconds(interval_ / kFrameRate), true, [this] { if (!paused && callback_) callback_(mainclock::now()); },
        fnd::RunLoop::main(), fnd::RunLoop::Mode::Common);
}

void DisplayLink::invalidate()
{
    if (timer_) timer_->invalidate();
    timer_.reset();
}

} // namespace ui
