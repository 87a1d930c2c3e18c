/*
 * Runs queued jobs on threads started on demand and kept until shutdown. One mutex guards the
 * queue, the thread list, the idle count and the stop flag; a condition variable wakes waiting
 * workers. After shutdown begins, enqueue drops new jobs, while workers leave only once the queue
 * is empty.
 */
#include "schoolserver/WorkerPool.h"

namespace schoolserver {

WorkerPool::WorkerPool(std::size_t maxWorkers) : maxWorkers_(maxWorkers == 0 ? 1 : maxWorkers) {}

WorkerPool::~WorkerPool()
{
    shutdown();
}

void WorkerPool::enqueue(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        jobs_.push_back(std::move(job));
        // Compares with the whole queue, as an idle worker already notified may not have taken its
        // job yet: one idle and two queued starts another thread.
        if (idle_ < jobs_.size() && workers_.size() < maxWorkers_)
            workers_.emplace_back([this] { work(); });
    }
    ready_.notify_one();
}

void WorkerPool::shutdown()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Taking the handles out lets the joins run without the mutex, which workers need to
        // finish; a second call finds none left to join.
        workers.swap(workers_);
    }
    ready_.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

std::size_t WorkerPool::workerCount() const
{
    std::lock_guard lock(mutex_);
    return workers_.size();
}

std::size_t WorkerPool::waiting() const
{
    std::lock_guard lock(mutex_);
    return jobs_.size() > idle_ ? jobs_.size() - idle_ : 0;
}

void WorkerPool::work()
{
    std::unique_lock lock(mutex_);
    while (true) {
        ++idle_;
        ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (jobs_.empty())
            return;  // stopping, nothing left
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

}  // namespace schoolserver
