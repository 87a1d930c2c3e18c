/*
 * Feeds operations from a first-in, first-out deque to worker threads. Adding one puts it in
 * pending and may start a thread; a worker moves it to running, executes it with the mutex
 * released and then removes it. Queue and workers share a State whose mutex guards both lists, the
 * width and the shutdown flag. Each worker owns a reference to that State, so it can outlive the
 * queue object.
 */
#include "platform/foundation/OperationQueue.h"

#include <algorithm>

namespace fnd {

namespace {

// Maps 0 and negative counts to the default width, so the stored width is at least 1 and a queue
// can make progress.
int widthOrDefault(int count)
{
    return count >= 1 ? count : OperationQueue::defaultMaxConcurrentOperationCount();
}

}  // namespace

int OperationQueue::defaultMaxConcurrentOperationCount()
{
    // hardware_concurrency() may return 0 when the number is unknown; the lower bound then yields
    // 2.
    return std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
}

OperationQueue::OperationQueue(std::string name, int maxConcurrentOperationCount)
    : name_(std::move(name)), state_(std::make_shared<State>())
{
    state_->width = widthOrDefault(maxConcurrentOperationCount);
}

OperationQueue::~OperationQueue()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->shuttingDown = true;
    }
    state_->workAvailable.notify_all();
    for (auto& worker : workers_) {
        // A worker cannot join itself: destroyed from one of its operations, it finishes on its own.
        if (worker.get_id() == std::this_thread::get_id()) {
            worker.detach();
        } else {
            worker.join();
        }
    }
}

// Raising the width can start threads at once: with 1 running, 3 pending and a new width of 4, the
// pool grows to 4. Lowering it stops no thread; surplus workers stay asleep because
// canStartLocked() compares running operations with the new width.
void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->width = widthOrDefault(count);
        startWorkersLocked();
    }
    state_->workAvailable.notify_all();
}

int OperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(state_->mutex);
    return state_->width;
}

std::shared_ptr<Operation> OperationQueue::addOperation(Operation::Work work)
{
    auto operation = std::make_shared<Operation>(std::move(work));
    addOperation(operation);
    return operation;
}

std::shared_ptr<Operation> OperationQueue::addOperation(std::function<void()> work)
{
    return addOperation(Operation::Work([work = std::move(work)](const Operation&) { work(); }));
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->pending.push_back(std::move(operation));
        // Runs after the push because the thread count is derived from the list sizes. A new
        // worker blocks on the mutex until this scope ends.
        startWorkersLocked();
    }
    state_->workAvailable.notify_one();
}

void OperationQueue::cancelAllOperations()
{
    std::lock_guard lock(state_->mutex);
    for (auto& operation : state_->running) {
        operation->cancel();
    }
    for (auto& operation : state_->pending) {
        operation->cancel();
        // Starting it here wakes threads blocked in its waitUntilFinished(), which no worker would
        // do once it has left pending.
        operation->start();  // cancelled: only marks it finished
    }
    state_->pending.clear();
    // With operations still running, the worker that finishes the last one sends this notification
    // instead.
    if (state_->running.empty()) {
        state_->allFinished.notify_all();
    }
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock lock(state_->mutex);
    state_->allFinished.wait(lock, [this] { return state_->pending.empty() && state_->running.empty(); });
}

std::size_t OperationQueue::operationCount() const
{
    std::lock_guard lock(state_->mutex);
    return state_->pending.size() + state_->running.size();
}

// Needs the mutex held. Grows the pool to the smaller of width and unfinished operations: width 4
// with 1 running and 1 pending gives 2 threads. The pool does not shrink.
void OperationQueue::startWorkersLocked()
{
    const std::size_t wanted =
        std::min(static_cast<std::size_t>(state_->width), state_->pending.size() + state_->running.size());
    while (workers_.size() < wanted) {
        // Captures the shared state rather than the queue, since a detached worker goes on after
        // the queue is destroyed.
        workers_.emplace_back([state = state_] { state->workerLoop(); });
    }
}

bool OperationQueue::State::canStartLocked() const
{
    return !pending.empty() && running.size() < static_cast<std::size_t>(width);
}

void OperationQueue::State::workerLoop()
{
    std::unique_lock lock(mutex);
    while (true) {
        // During shutdown, a worker facing pending work but no free slot keeps waiting until an
        // operation ends.
        workAvailable.wait(lock, [this] { return canStartLocked() || (shuttingDown && pending.empty()); });
        // Nothing can start, so the wait ended because of shutdown with an empty pending list.
        if (!canStartLocked()) {
            return;
        }
        auto operation = std::move(pending.front());
        pending.pop_front();
        // Moving from pending to running under one lock keeps the operation counted, so waiters
        // cannot see an empty queue in between.
        running.push_back(operation);
        // Released so that the operation can add or cancel operations on this queue, and other
        // workers can proceed.
        lock.unlock();
        operation->start();
        lock.lock();
        running.erase(std::find(running.begin(), running.end(), operation));
        if (pending.empty() && running.empty()) {
            allFinished.notify_all();
        }
        if (shuttingDown) {
            workAvailable.notify_all();  // idle workers may now leave
        } else if (!pending.empty()) {
            workAvailable.notify_one();
        }
    }
}

}  // namespace fnd
