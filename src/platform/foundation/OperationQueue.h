#pragma once

#include "platform/foundation/Operation.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fnd {

/// A pool of worker threads running operations in the order they were added, at most
/// `maxConcurrentOperationCount()` at a time (1 makes a serial queue). Threads are started
/// on demand. The destructor lets every added operation run (or skip, if cancelled) and
/// joins the workers. An operation may hold the last reference to the queue's owner, so
/// that the queue is destroyed on its own worker when the work lets go of it: that worker
/// is then left to run the remaining operations and end by itself instead of being joined.
class OperationQueue {
public:
    /// Width used when none is given: the number of hardware threads (at least 2).
    static int defaultMaxConcurrentOperationCount();

    explicit OperationQueue(std::string name = {}, int maxConcurrentOperationCount = 0);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    const std::string& name() const { return name_; }

    /// Width of the queue; values below 1 select the default width.
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;

    std::shared_ptr<Operation> addOperation(Operation::Work work);
    std::shared_ptr<Operation> addOperation(std::function<void()> work);
    void addOperation(std::shared_ptr<Operation> operation);

    /// Cancels every operation added so far: pending ones never run, running ones see
    /// `isCancelled()`.
    void cancelAllOperations();
    /// Blocks until no operation is pending or running. Never call from an operation of
    /// the same queue.
    void waitUntilAllOperationsAreFinished();
    /// Operations pending or running.
    std::size_t operationCount() const;

private:
    // What the workers share with the queue; a worker keeps it alive until it ends.
    struct State {
        std::mutex mutex;
        std::condition_variable workAvailable;
        std::condition_variable allFinished;
        std::deque<std::shared_ptr<Operation>> pending;
        std::vector<std::shared_ptr<Operation>> running;
        int width;
        bool shuttingDown = false;

        bool canStartLocked() const;
        void workerLoop();
    };

    void startWorkersLocked();

    const std::string name_;
    const std::shared_ptr<State> state_;
    std::vector<std::thread> workers_;
};

}  // namespace fnd
