/*
 * Runs a piece of work at most once and lets other threads wait for its end. The mutex guards the
 * started and finished flags, while the atomic flags can be read from inside the running work.
 */
#include "platform/foundation/Operation.h"

namespace fnd {

Operation::Operation(Work work) : work_(std::move(work)) {}

void Operation::cancel()
{
    cancelled_ = true;
}

bool Operation::isCancelled() const
{
    return cancelled_;
}

bool Operation::isExecuting() const
{
    return executing_;
}

bool Operation::isFinished() const
{
    std::lock_guard lock(mutex_);
    return finished_;
}

void Operation::waitUntilFinished() const
{
    std::unique_lock lock(mutex_);
    finishedChanged_.wait(lock, [this] { return finished_; });
}

bool Operation::start()
{
    {
        std::lock_guard lock(mutex_);
        if (started_) {
            return false;
        }
        started_ = true;
    }
    // A cancel arriving after this check no longer prevents the run; the work has to poll for it.
    const bool runs = !cancelled_ && work_;
    if (runs) {
        executing_ = true;
        work_(*this);
        executing_ = false;
    }
    // Cleared before finishing is announced, so a thread returning from the wait finds the
    // captures already released.
    work_ = nullptr;  // release what the work captured
    markFinished();
    return runs;
}

void Operation::markFinished()
{
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    finishedChanged_.notify_all();
}

}  // namespace fnd
