#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace schoolserver {

/// The server's connections run on a pool that grows by one worker whenever a connection arrives
/// and no worker is idle, up to `maxWorkers`; only past that do connections wait. A few clients that
/// dribble their requests byte by byte hold a worker each and leave the others to everyone else.
class WorkerPool : public httplib::TaskQueue {
public:
    explicit WorkerPool(std::size_t maxWorkers);
    ~WorkerPool() override;

    void enqueue(std::function<void()> job) override;
    /// Lets the queued jobs finish and joins every worker.
    void shutdown() override;

    std::size_t workerCount() const;
    /// The connections that wait for a worker.
    std::size_t waiting() const;

private:
    void work();

    const std::size_t maxWorkers_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> workers_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace schoolserver
