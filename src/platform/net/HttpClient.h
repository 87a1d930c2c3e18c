#pragma once

#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace fnd {
class RunLoop;
}

namespace net {

class CurlWorker;

/// HTTP and HTTPS transfers on one worker thread that drives a single libcurl multi handle.
/// Every completion, failure and progress report is posted to the run loop that was current
/// when the transfer started (the main loop unless given), and arrives there exactly once
/// unless the transfer is cancelled first. Certificates are always verified; addresses are
/// never logged.
class HttpClient {
public:
    using TaskId = std::uint64_t;

    struct Handlers {
        /// The server answered; any status, the caller decides what it means.
        std::function<void(HttpResponse)> completed;
        std::function<void(HttpError)> failed;
        /// Optional: bytes received so far and the announced total (0 when unknown).
        std::function<void(std::int64_t received, std::int64_t expected)> progress;
    };

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// The process-wide client, created on first use.
    static std::shared_ptr<HttpClient> shared();

    /// Starts a transfer whose reports go to `loop` (the main run loop when null). Thread-safe.
    TaskId start(HttpRequest request, Handlers handlers, std::shared_ptr<fnd::RunLoop> loop = nullptr);
    /// Stops a transfer; called on the loop of its reports, it guarantees that none follows.
    /// Unknown or finished ids are ignored.
    void cancel(TaskId id);
    /// Transfers started and not yet reported or cancelled.
    std::size_t activeCount() const;

private:
    std::shared_ptr<CurlWorker> worker_;
};

}  // namespace net
