/*
 * Holds a wall time and a monotonic time behind one mutex. Advancing moves both by the same amount
 * and never backwards; setNow alone changes the distance between them, and may set the wall time
 * back.
 */
#include "platform/foundation/VirtualClock.h"

namespace fnd {

namespace {
// Far enough from the epoch of the time line that earlier points stay representable.
constexpr auto kMonotonicStart = std::chrono::hours(24);
}  // namespace

VirtualClock::VirtualClock(double wallStart) : wall_(wallStart), monotonic_(TimePoint{} + kMonotonicStart) {}

double VirtualClock::now() const
{
    std::lock_guard lock(mutex_);
    return wall_;
}

TimePoint VirtualClock::monotonicNow() const
{
    std::lock_guard lock(mutex_);
    return monotonic_;
}

void VirtualClock::setNow(double secondsSinceEpoch)
{
    std::lock_guard lock(mutex_);
    wall_ = secondsSinceEpoch;
}

void VirtualClock::advance(Duration delta)
{
    if (delta <= Duration::zero()) {
        return;
    }
    std::lock_guard lock(mutex_);
    monotonic_ += delta;
    wall_ += toSeconds(delta);
}

void VirtualClock::advanceTo(TimePoint target)
{
    std::lock_guard lock(mutex_);
    if (target <= monotonic_) {
        return;
    }
    // The wall time moves first, because the step is measured from the old monotonic_.
    wall_ += toSeconds(target - monotonic_);
    monotonic_ = target;
}

}  // namespace fnd
