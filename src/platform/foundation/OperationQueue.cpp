#include "platform/foundation/OperationQueue.h"

#include <algorithm>

namespace fnd {

namespace {

int widthOrDefault(int count)
{
    return count >= 1 ? count : OperationQueue::defaultMaxConcurrentOperationCount();
}

}  // namespace

int OperationQueue::defaultMaxConcurrentOperationCount()
{
    return std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
}

OperationQueue::OperationQueue(std::string name, int maxConcurrentOperationCount)
    : name_(std::move(name)), width_(widthOrDefault(maxConcurrentOperationCount))
{
}

OperationQueue::~OperationQueue()
{
    {
        std::lock_guard lock(mutex_);
        shuttingDown_ = true;
    }
    workAvailable_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    {
        std::lock_guard lock(mutex_);
        width_ = widthOrDefault(count);
        startWorkersLocked();
    }
    workAvailable_.notify_all();
}

int OperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(mutex_);
    return width_;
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
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(operation));
        startWorkersLocked();
    }
    workAvailable_.notify_one();
}

void OperationQueue::cancelAllOperations()
{
    std::lock_guard lock(mutex_);
    for (auto& operation : running_) {
        operation->cancel();
    }
    for (auto& operation : pending_) {
        operation->cancel();
        operation->start();  // cancelled: only marks it finished
    }
    pending_.clear();
    if (running_.empty()) {
        allFinished_.notify_all();
    }
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock lock(mutex_);
    allFinished_.wait(lock, [this] { return pending_.empty() && running_.empty(); });
}

std::size_t OperationQueue::operationCount() const
{
    std::lock_guard lock(mutex_);
    return pending_.size() + running_.size();
}

bool OperationQueue::canStartLocked() const
{
    return !pending_.empty() && running_.size() < static_cast<std::size_t>(width_);
}

void OperationQueue::startWorkersLocked()
{
    const std::size_t wanted = std::min(static_cast<std::size_t>(width_), pending_.size() + running_.size());
    while (workers_.size() < wanted) {
        workers_.emplace_back([this] { workerLoop(); });
    }
}

void OperationQueue::workerLoop()
{
    std::unique_lock lock(mutex_);
    while (true) {
        workAvailable_.wait(lock, [this] { return canStartLocked() || (shuttingDown_ && pending_.empty()); });
        if (!canStartLocked()) {
            return;
        }
        auto operation = std::move(pending_.front());
        pending_.pop_front();
        running_.push_back(operation);
        lock.unlock();
        operation->start();
        lock.lock();
        running_.erase(std::find(running_.begin(), running_.end(), operation));
        if (pending_.empty() && running_.empty()) {
            allFinished_.notify_all();
        }
        if (shuttingDown_) {
            workAvailable_.notify_all();  // idle workers may now leave
        } else if (!pending_.empty()) {
            workAvailable_.notify_one();
        }
    }
}

}  // namespace fnd
