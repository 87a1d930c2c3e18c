#pragma once

#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <string>

namespace net {

class CurlWorker;

/// One easy handle with its request, reply buffer and activity time; lives on the worker thread.
class CurlTransfer {
public:
    using SteadyTime = std::chrono::steady_clock::time_point;

    CurlTransfer(HttpClient::TaskId id, HttpRequest request, std::shared_ptr<fnd::RunLoop> loop,
                 bool wantsProgress);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    /// Prepares the easy handle; false (with `error`) when libcurl refuses an option.
    bool configure(CurlWorker& worker, HttpError& error);

    HttpClient::TaskId id() const { return id_; }
    CURL* easy() const { return easy_; }
    /// The loop the reports go to; the transfer does not keep it alive, so a loop released on its own thread
    /// is never destroyed (with its pending tasks) on the worker.
    const std::weak_ptr<fnd::RunLoop>& loop() const { return loop_; }
    bool isIdleSince(SteadyTime now) const;
    SteadyTime idleDeadline() const;
    bool hasIdleTimeout() const { return request_.idleTimeout.count() > 0; }

    /// The reply once libcurl reports the transfer done with `code`.
    HttpResponse takeResponse();
    static HttpError errorForCode(CURLcode code);
    /// The error of this transfer ended with `code`: a reply over the request's limit says so.
    HttpError errorFor(CURLcode code) const;

private:
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    static int onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);
    void touch() { lastActivity_ = std::chrono::steady_clock::now(); }

    HttpClient::TaskId id_;
    HttpRequest request_;
    std::weak_ptr<fnd::RunLoop> loop_;
    bool wantsProgress_;
    CurlWorker* worker_ = nullptr;
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    std::string body_;
    bool replyTooLarge_ = false;
    SteadyTime lastActivity_;
    curl_off_t lastDownloaded_ = -1;
    curl_off_t lastUploaded_ = -1;
};

}  // namespace net
