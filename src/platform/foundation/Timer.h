#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace fnd {

/// A one-shot or repeating timer on a run loop. The loop keeps a scheduled timer alive
/// until it is invalidated (or, when one-shot, has fired); keep the returned handle to
/// invalidate it. A repeating timer keeps its period: the next due time is the previous
/// due time plus the interval (firings missed while the loop was busy are skipped, the
/// phase is kept). `invalidate()` is safe from inside the timer's own callback.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    /// Schedules a timer that first fires `interval` from now on `loop`'s clock.
    /// Repeating intervals shorter than 0.1 ms are raised to 0.1 ms. Like the platform's scheduled timers it
    /// runs in the loop's default mode (it waits while a scroll view is dragged) unless `mode` says Common.
    static std::shared_ptr<Timer> schedule(Duration interval, bool repeats, Callback callback,
                                           std::shared_ptr<RunLoop> loop = RunLoop::main(),
                                           RunLoop::Mode mode = RunLoop::Mode::Default);
    /// Convenience for callbacks that do not need the timer.
    static std::shared_ptr<Timer> schedule(Duration interval, bool repeats, std::function<void()> callback,
                                           std::shared_ptr<RunLoop> loop = RunLoop::main(),
                                           RunLoop::Mode mode = RunLoop::Mode::Default);

    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    /// Stops the timer for good and releases its callback. Thread-safe, idempotent.
    void invalidate();
    bool isValid() const;

    Duration interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    /// The time the timer fires next (on the loop clock's monotonic time line).
    TimePoint fireDate() const;
    /// Moves the next firing to `date` (a date already past fires at the loop's next turn).
    /// A repeating timer then keeps its interval from the new date, so a paused countdown
    /// resumes in phase with where it stopped. Does nothing once the timer is invalid.
    void setFireDate(TimePoint date);

    /// Fires the timer now, outside its schedule (a repeating timer keeps its schedule,
    /// a one-shot timer is invalidated afterwards).
    void fire();

private:
    struct PrivateTag {};

public:
    Timer(PrivateTag, Duration interval, bool repeats, Callback callback, std::shared_ptr<RunLoop> loop);

private:
    /// Queues the next firing on the loop; called with `mutex_` held.
    void scheduleAt(TimePoint due);
    void fireScheduled(TimePoint due, std::uint64_t generation);

    const Duration interval_;
    const bool repeats_;
    std::weak_ptr<RunLoop> loop_;
    RunLoop::Mode mode_ = RunLoop::Mode::Default;
    mutable std::mutex mutex_;
    std::shared_ptr<const Callback> callback_;
    bool valid_ = true;
    TimePoint fireDate_{};
    RunLoop::TaskId scheduledTask_ = 0;
    /// Counts the firings queued, so one replaced by `setFireDate` while already running does nothing.
    std::uint64_t generation_ = 0;
};

}  // namespace fnd
