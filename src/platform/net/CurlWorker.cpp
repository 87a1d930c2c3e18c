/*
 * Runs many transfers on one thread through a libcurl multi handle. Callers put a start or a
 * cancel in the queue under the mutex and wake the poll; the worker loop takes the queue, drives
 * libcurl, collects finished transfers, expires idle ones and sleeps again. Outcomes are posted to
 * the run loop of the transfer, where `deliver` looks up the handlers by id. An id missing from
 * `handlers_` therefore means cancelled or already reported, and nothing is called.
 */
#include "platform/net/CurlWorker.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/CurlTransfer.h"

#include <algorithm>
#include <mutex>

namespace net {

namespace {

constexpr int kMaxPollMs = 1000;
// With no transfer under way and nothing curl means to do later, the worker sleeps until a request, a
// cancellation or the end wakes it.
constexpr int kRestingPollMs = 24 * 60 * 60 * 1000;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlWorker::CurlWorker()
{
    initialiseCurlOnce();
    multi_ = curl_multi_init();
}

CurlWorker::~CurlWorker()
{
    shutdown();
    // Each easy handle is cleaned up before the multi handle, after `shutdown` has detached it.
    transfers_.clear();
    if (multi_)
        curl_multi_cleanup(multi_);
}

void CurlWorker::launch()
{
    thread_ = std::thread([this] { run(); });
}

void CurlWorker::shutdown()
{
    // Only the first call does the work, so the destructor can call this again after an explicit
    // shutdown.
    if (stopping_.exchange(true))
        return;
    curl_multi_wakeup(multi_);
    if (thread_.joinable())
        thread_.join();
    // The worker thread has been joined, so its private map can now be touched from this thread.
    for (auto& [id, transfer] : transfers_)
        curl_multi_remove_handle(multi_, transfer->easy());
}

HttpClient::TaskId CurlWorker::add(HttpRequest request, HttpClient::Handlers handlers,
                                   std::shared_ptr<fnd::RunLoop> loop)
{
    // Must be read before `handlers` is moved into the map below.
    const bool wantsProgress = static_cast<bool>(handlers.progress);
    HttpClient::TaskId id;
    {
        // The handlers and the start command go in under one lock, so the worker cannot take a
        // transfer whose handlers are not yet registered.
        std::lock_guard lock(mutex_);
        id = nextId_++;
        handlers_.emplace(id, std::move(handlers));
        commands_.push_back({std::make_unique<CurlTransfer>(id, std::move(request), std::move(loop), wantsProgress), 0});
    }
    curl_multi_wakeup(multi_);
    return id;
}

void CurlWorker::cancel(HttpClient::TaskId id)
{
    {
        std::lock_guard lock(mutex_);
        // Nothing is queued for an id that is unknown, finished or already cancelled. Otherwise
        // the cancel stands behind its start in the queue, so the worker sees them in that order.
        if (handlers_.erase(id) == 0)
            return;
        commands_.push_back({nullptr, id});
    }
    curl_multi_wakeup(multi_);
}

std::size_t CurlWorker::activeCount() const
{
    std::lock_guard lock(mutex_);
    return handlers_.size();
}

void CurlWorker::run()
{
    while (!stopping_) {
        takeCommands();
        int running = 0;
        curl_multi_perform(multi_, &running);
        // Completed transfers are collected before the idle check, so one that ended in this round
        // reports its own result and not a time-out.
        finishCompleted();
        expireIdle();
        curl_multi_poll(multi_, nullptr, 0, pollTimeoutMs(), nullptr);
    }
}

void CurlWorker::takeCommands()
{
    // Swapping the queue out keeps the lock short; callers are not held up while transfers are
    // configured.
    std::deque<Command> commands;
    {
        std::lock_guard lock(mutex_);
        commands.swap(commands_);
    }
    for (Command& command : commands) {
        if (!command.start) {
            auto found = transfers_.find(command.cancelId);
            // The transfer may have finished, expired or failed to configure before its cancel is
            // taken.
            if (found != transfers_.end()) {
                curl_multi_remove_handle(multi_, found->second->easy());
                transfers_.erase(found);
            }
            continue;
        }
        HttpError error;
        std::unique_ptr<CurlTransfer> transfer = std::move(command.start);
        const HttpClient::TaskId id = transfer->id();
        if (!transfer->configure(*this, error)) {
            finish(id, transfer->loop(), [error](HttpClient::Handlers& handlers) { handlers.failed(error); });
            continue;
        }
        curl_multi_add_handle(multi_, transfer->easy());
        transfers_.emplace(id, std::move(transfer));
    }
}

void CurlWorker::finishCompleted()
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CurlTransfer* raw = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
        // The result is copied now, because the message does not outlive the removal of its handle
        // from the multi handle.
        const CURLcode code = message->data.result;
        auto found = transfers_.find(raw->id());
        curl_multi_remove_handle(multi_, raw->easy());
        std::unique_ptr<CurlTransfer> transfer = std::move(found->second);
        transfers_.erase(found);
        if (code == CURLE_OK) {
            // A `std::function` must be copyable, so the response is shared between copies of the
            // report; it is moved out when the one final delivery runs.
            auto response = std::make_shared<HttpResponse>(transfer->takeResponse());
            finish(transfer->id(), transfer->loop(), [response](HttpClient::Handlers& handlers) {
                handlers.completed(std::move(*response));
            });
        } else {
            HttpError error = transfer->errorFor(code);
            finish(transfer->id(), transfer->loop(), [error](HttpClient::Handlers& handlers) { handlers.failed(error); });
        }
    }
}

void CurlWorker::expireIdle()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        if (!it->second->isIdleSince(now)) {
            ++it;
            continue;
        }
        curl_multi_remove_handle(multi_, it->second->easy());
        // Both are copied before the erase destroys the transfer they come from.
        const HttpClient::TaskId id = it->first;
        const std::weak_ptr<fnd::RunLoop> loop = it->second->loop();
        it = transfers_.erase(it);
        const HttpError error{HttpError::Kind::Timeout, 0, "the server sent nothing within the time-out"};
        finish(id, loop, [error](HttpClient::Handlers& handlers) { handlers.failed(error); });
    }
}

int CurlWorker::pollTimeoutMs() const
{
    long curlTimeout = -1;
    curl_multi_timeout(multi_, &curlTimeout);
    // A negative value from libcurl means that it has set no timer.
    long wait = curlTimeout >= 0       ? std::min<long>(curlTimeout, kMaxPollMs)
                : transfers_.empty() ? kRestingPollMs
                                     : kMaxPollMs;
    const auto now = std::chrono::steady_clock::now();
    for (const auto& [id, transfer] : transfers_) {
        if (!transfer->hasIdleTimeout())
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(transfer->idleDeadline() - now);
        // The cast drops fractions of a millisecond, so 1 is added to avoid waking just before the
        // deadline. With no libcurl timer and a deadline 250 ms away, the wait is min(1000, 251) =
        // 251 ms. A deadline already past gives 1 ms.
        wait = std::min<long>(wait, std::max<long>(1, left.count() + 1));
    }
    return static_cast<int>(std::max<long>(wait, 0));
}

void CurlWorker::finish(HttpClient::TaskId id, const std::weak_ptr<fnd::RunLoop>& weakLoop, Report report)
{
    const auto loop = weakLoop.lock();
    if (!loop)
        return;
    // The posted task holds only a weak reference, so a task waiting in a loop does not keep the
    // worker alive.
    std::weak_ptr<CurlWorker> weak = weak_from_this();
    loop->post([weak, id, report = std::move(report)] {
        if (auto self = weak.lock())
            self->deliver(id, report, true);
    });
}

void CurlWorker::postProgress(const CurlTransfer& transfer, std::int64_t received, std::int64_t expected)
{
    std::weak_ptr<CurlWorker> weak = weak_from_this();
    const HttpClient::TaskId id = transfer.id();
    const auto loop = transfer.loop().lock();
    if (!loop)
        return;
    loop->post([weak, id, received, expected] {
        // Capturing by reference works because `deliver` runs the report before it returns. The
        // progress handler needs no null check: a transfer posts progress only if one was given.
        if (auto self = weak.lock())
            self->deliver(id, [&](HttpClient::Handlers& handlers) { handlers.progress(received, expected); }, false);
    });
}

void CurlWorker::deliver(HttpClient::TaskId id, const Report& report, bool last)
{
    // The handlers are taken out under the lock but called after it is released, so a handler may
    // itself call `add` or `cancel`. A final report moves them out, and progress still queued then
    // finds no entry; a progress report copies them, as more may follow.
    HttpClient::Handlers handlers;
    {
        std::lock_guard lock(mutex_);
        auto found = handlers_.find(id);
        if (found == handlers_.end())
            return;
        if (last) {
            handlers = std::move(found->second);
            handlers_.erase(found);
        } else {
            handlers = found->second;
        }
    }
    report(handlers);
}

}  // namespace net
