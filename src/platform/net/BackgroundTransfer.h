#pragma once

#include "platform/net/HttpError.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace fnd {
class RunLoop;
}

namespace net {

/// Base of the transfers that stream to or from a file on a thread of their own (one easy
/// handle each): reports are posted to the run loop that was current at the start and are
/// dropped once `cancel()` was called there, so a cancel on that loop guarantees silence.
class BackgroundTransfer : public std::enable_shared_from_this<BackgroundTransfer> {
public:
    virtual ~BackgroundTransfer() = default;
    BackgroundTransfer(const BackgroundTransfer&) = delete;
    BackgroundTransfer& operator=(const BackgroundTransfer&) = delete;

    /// Stops the transfer; no report follows once this has returned on the report loop.
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }

protected:
    BackgroundTransfer(std::string url, std::chrono::milliseconds idleTimeout, std::shared_ptr<fnd::RunLoop> loop);

    /// Runs `perform` on a new detached thread that keeps this transfer alive.
    void launch();
    virtual void perform() = 0;

    /// Queues `report` on the loop; it runs only when the transfer was not cancelled by then.
    void post(std::function<void()> report);
    /// An easy handle with the address, http(s) only, redirects, the idle time-out as a
    /// low-speed limit and the cancel check; null when libcurl cannot make one.
    CURL* makeEasy(curl_slist* headers);
    static HttpError errorFor(CURLcode code);

    const std::string url_;
    const std::chrono::milliseconds idleTimeout_;

private:
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    std::weak_ptr<fnd::RunLoop> loop_; // not kept alive from the transfer's thread
    std::atomic<bool> cancelled_{false};
};

}  // namespace net
