#pragma once

#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace net {

class CurlTransfer;

/// The thread behind `HttpClient`: owns the multi handle and every easy handle, takes new
/// transfers and cancellations through a command queue, enforces idle time-outs and posts the
/// outcomes to each transfer's run loop. Handlers live here too, keyed by id, so that a
/// cancel on the loop's thread removes them before any later report can find them.
class CurlWorker : public std::enable_shared_from_this<CurlWorker> {
public:
    CurlWorker();
    ~CurlWorker();

    void launch();
    HttpClient::TaskId add(HttpRequest request, HttpClient::Handlers handlers,
                           std::shared_ptr<fnd::RunLoop> loop);
    void cancel(HttpClient::TaskId id);
    std::size_t activeCount() const;
    void shutdown();

    /// Called from the worker thread by a transfer.
    void postProgress(const CurlTransfer& transfer, std::int64_t received, std::int64_t expected);

private:
    struct Command {
        std::unique_ptr<CurlTransfer> start;  // null for a cancel
        HttpClient::TaskId cancelId = 0;
    };

    void run();
    void takeCommands();
    void finishCompleted();
    void expireIdle();
    int pollTimeoutMs() const;
    using Report = std::function<void(HttpClient::Handlers&)>;
    void finish(HttpClient::TaskId id, const std::weak_ptr<fnd::RunLoop>& loop, Report report);
    void deliver(HttpClient::TaskId id, const Report& report, bool last);

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;
    std::deque<Command> commands_;
    std::map<HttpClient::TaskId, HttpClient::Handlers> handlers_;
    HttpClient::TaskId nextId_ = 1;

    // Worker thread only.
    std::map<HttpClient::TaskId, std::unique_ptr<CurlTransfer>> transfers_;
};

}  // namespace net
