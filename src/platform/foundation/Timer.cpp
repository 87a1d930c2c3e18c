/*
 * Runs callbacks at due times by posting one task at a time on a run loop. Each firing of a
 * repeating timer queues the next before its callback runs, while a one-shot timer becomes invalid
 * first. The mutex guards the validity, due date, task id, generation and callback pointer;
 * callbacks run outside it, so they may call invalidate() or setFireDate() on their own timer.
 */
#include "platform/foundation/Timer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace fnd {

namespace {

constexpr Duration kMinimumRepeatInterval = std::chrono::microseconds(100);

// The raised minimum also keeps the interval above zero for repeating timers, which nextOnGrid
// divides by. A negative one-shot interval becomes zero.
Duration effectiveInterval(Duration interval, bool repeats)
{
    return std::max(interval, repeats ? kMinimumRepeatInterval : Duration::zero());
}

/// The first due time after `now` on the grid previous + k * interval (k >= 1).
TimePoint nextOnGrid(TimePoint previous, Duration interval, TimePoint now)
{
    TimePoint next = previous + interval;
    if (next <= now) {
        // With previous 0 ms, interval 10 ms and now 35 ms, next starts at 10, the integer
        // division gives 2, and 3 intervals are added: 40 ms. At now 30 ms the result is also 40,
        // since a due time equal to now counts as missed.
        next += interval * ((now - next) / interval + 1);
    }
    return next;
}

}  // namespace

Timer::Timer(PrivateTag, Duration interval, bool repeats, Callback callback, std::shared_ptr<RunLoop> loop)
    : interval_(effectiveInterval(interval, repeats)),
      repeats_(repeats),
      loop_(loop),
      callback_(std::make_shared<const Callback>(std::move(callback)))
{
}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::schedule(Duration interval, bool repeats, Callback callback,
                                       std::shared_ptr<RunLoop> loop, RunLoop::Mode mode)
{
    if (!loop || !callback) {
        throw std::invalid_argument("Timer::schedule needs a run loop and a callback");
    }
    const TimePoint start = loop->clock()->monotonicNow();
    auto timer = std::make_shared<Timer>(PrivateTag{}, interval, repeats, std::move(callback), std::move(loop));
    timer->mode_ = mode;
    {
        // The task can run on the loop's thread as soon as it is posted; the lock makes it wait
        // until scheduledTask_ is stored.
        std::lock_guard lock(timer->mutex_);
        timer->scheduleAt(start + timer->interval_);
    }
    return timer;
}

std::shared_ptr<Timer> Timer::schedule(Duration interval, bool repeats, std::function<void()> callback,
                                       std::shared_ptr<RunLoop> loop, RunLoop::Mode mode)
{
    // Checked before wrapping, because the lambda below is never empty and would pass the other
    // overload's check.
    if (!callback) {
        throw std::invalid_argument("Timer::schedule needs a callback");
    }
    return schedule(interval, repeats, Callback([callback = std::move(callback)](Timer&) { callback(); }),
                    std::move(loop), mode);
}

void Timer::scheduleAt(TimePoint due)
{
    auto loop = loop_.lock();
    if (!loop) {
        return;
    }
    fireDate_ = due;
    // The task owns the timer through `self`, while the timer holds the loop only weakly, so the
    // two form no ownership cycle.
    scheduledTask_ = loop->postAt(
        due, [self = shared_from_this(), due, generation = ++generation_] { self->fireScheduled(due, generation); },
        mode_);
}

void Timer::fireScheduled(TimePoint due, std::uint64_t generation)
{
    std::shared_ptr<const Callback> callback;
    {
        std::lock_guard lock(mutex_);
        // Cancelling cannot stop a task that has already begun, so a task that waited here for the
        // lock finds itself outdated by the flag or the generation.
        if (!valid_ || generation != generation_) {
            return;
        }
        callback = callback_;
        if (repeats_) {
            auto loop = loop_.lock();
            // The grid starts from the planned due time, not the actual one, so late firings do
            // not add up to a drift.
            scheduleAt(nextOnGrid(due, interval_, loop ? loop->clock()->monotonicNow() : due));
        } else {
            valid_ = false;
            scheduledTask_ = 0;
            callback_.reset();
        }
    }
    (*callback)(*this);
}

void Timer::fire()
{
    std::shared_ptr<const Callback> callback;
    {
        std::lock_guard lock(mutex_);
        if (!valid_) {
            return;
        }
        // This copy keeps the function alive if the callback invalidates the timer and so drops
        // callback_.
        callback = callback_;
    }
    (*callback)(*this);
    if (!repeats_) {
        invalidate();
    }
}

void Timer::invalidate()
{
    // Destroying the callback can run destructors of captured objects that call back into this
    // timer, which would deadlock under the lock.
    std::shared_ptr<const Callback> released;  // destroyed after the lock is released
    RunLoop::TaskId task = 0;
    {
        std::lock_guard lock(mutex_);
        if (!valid_) {
            return;
        }
        valid_ = false;
        task = std::exchange(scheduledTask_, 0);
        released = std::move(callback_);
    }
    if (auto loop = loop_.lock(); loop && task != 0) {
        loop->cancel(task);
    }
}

bool Timer::isValid() const
{
    std::lock_guard lock(mutex_);
    return valid_;
}

TimePoint Timer::fireDate() const
{
    std::lock_guard lock(mutex_);
    return fireDate_;
}

void Timer::setFireDate(TimePoint date)
{
    std::lock_guard lock(mutex_);
    if (!valid_) {
        return;
    }
    RunLoop::cancelPending(loop_, scheduledTask_);
    scheduleAt(date);
}

}  // namespace fnd
