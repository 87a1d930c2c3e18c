#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace fnd {

/// One unit of work on an `OperationQueue`. The work can check `isCancelled()` to stop early.
class Operation {
public:
    using Work = std::function<void(const Operation&)>;

    explicit Operation(Work work);
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    /// Asks the operation to stop: a pending one never runs, a running one sees `isCancelled()`.
    void cancel();
    bool isCancelled() const;
    bool isExecuting() const;
    /// True once it has run, or once it was cancelled before it started.
    bool isFinished() const;
    /// Blocks until `isFinished()`. Never call from the operation itself.
    void waitUntilFinished() const;

    /// Runs the work on the calling thread unless cancelled, then marks it finished.
    /// Called by the queue; returns false when the operation was skipped or already started.
    bool start();

private:
    void markFinished();

    Work work_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> executing_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable finishedChanged_;
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace fnd
