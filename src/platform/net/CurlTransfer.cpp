/*
 * Sets up one libcurl easy handle for a request and gathers its reply. The worker calls
 * `configure` first, then drives the handle; libcurl calls back into `onBody` and `onProgress`,
 * which fill the buffer and move the activity time that the idle check reads. When the transfer
 * ends, the worker takes either the response or an error made from the result code. The object
 * passes its own address to libcurl, so it must stay in place while the handle is in use.
 */
#include "platform/net/CurlTransfer.h"

#include "platform/net/CurlWorker.h"
#include "platform/net/EasyOptions.h"

namespace net {

CurlTransfer::CurlTransfer(HttpClient::TaskId id, HttpRequest request, std::shared_ptr<fnd::RunLoop> loop,
                           bool wantsProgress)
    : id_(id), request_(std::move(request)), loop_(std::move(loop)), wantsProgress_(wantsProgress),
      lastActivity_(std::chrono::steady_clock::now())
{
}

CurlTransfer::~CurlTransfer()
{
    // The handle goes before the header list, because libcurl keeps only a pointer to the list and
    // does not copy it.
    if (easy_)
        curl_easy_cleanup(easy_);
    if (headerList_)
        curl_slist_free_all(headerList_);
}

bool CurlTransfer::configure(CurlWorker& worker, HttpError& error)
{
    worker_ = &worker;
    easy_ = curl_easy_init();
    if (!easy_) {
        error = {HttpError::Kind::Other, 0, "cannot create a transfer"};
        return false;
    }
    for (const auto& [name, value] : request_.headers)
        headerList_ = curl_slist_append(headerList_, (name + ": " + value).c_str());

    CURLcode code = CURLE_OK;
    // After the first refused option the remaining calls do nothing, so `code` keeps the first
    // failure for the error report.
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK)
            code = curl_easy_setopt(easy_, option, value);
    };
    set(CURLOPT_URL, request_.url.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(this));
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, EasyOptions::redirectProtocols(request_.url));
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 5L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request_.trustedAuthorities.empty())
        set(CURLOPT_CAINFO, request_.trustedAuthorities.c_str());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_WRITEFUNCTION, &CurlTransfer::onBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &CurlTransfer::onProgress);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(this));
    if (headerList_)
        set(CURLOPT_HTTPHEADER, headerList_);
    // libcurl does not copy the POSTFIELDS data, so the body must stay unchanged in `request_`
    // until the transfer ends. The explicit size lets it hold zero bytes. A PUT is sent as a POST
    // with only the verb replaced.
    if (request_.method != HttpRequest::Method::Get) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
        set(CURLOPT_POSTFIELDS, request_.body.data());
        if (request_.method == HttpRequest::Method::Put) set(CURLOPT_CUSTOMREQUEST, "PUT");
    }
    if (code != CURLE_OK) {
        error = errorForCode(code);
        return false;
    }
    // The idle time counts from here, so time spent waiting in the command queue does not use it
    // up.
    touch();
    return true;
}

bool CurlTransfer::isIdleSince(SteadyTime now) const
{
    return hasIdleTimeout() && now >= idleDeadline();
}

CurlTransfer::SteadyTime CurlTransfer::idleDeadline() const
{
    return lastActivity_ + request_.idleTimeout;
}

HttpResponse CurlTransfer::takeResponse()
{
    HttpResponse response;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &response.status);
    // The body is moved out, so this can be called only once for a transfer.
    response.body = std::move(body_);
    return response;
}

HttpError CurlTransfer::errorForCode(CURLcode code)
{
    HttpError error;
    error.message = curl_easy_strerror(code);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        error.kind = HttpError::Kind::Connection;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        error.kind = HttpError::Kind::Timeout;
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        error.kind = HttpError::Kind::Tls;
        break;
    default:
        error.kind = HttpError::Kind::Other;
        break;
    }
    return error;
}

HttpError CurlTransfer::errorFor(CURLcode code) const
{
    // A body callback that returns 0 reaches here as a general write error; the flag lets the
    // message name the real cause.
    if (!replyTooLarge_)
        return errorForCode(code);
    return {HttpError::Kind::Other, 0, "the reply is larger than " + std::to_string(request_.maxReplyBytes) + " bytes"};
}

std::size_t CurlTransfer::onBody(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    // The buffer never exceeds the limit, so the subtraction cannot wrap. The limit counts bytes
    // after libcurl has decoded any content encoding.
    if (size * count > transfer->request_.maxReplyBytes - transfer->body_.size()) {
        transfer->replyTooLarge_ = true;
        return 0; // libcurl stops the transfer
    }
    transfer->body_.append(data, size * count);
    transfer->touch();
    return size * count;
}

int CurlTransfer::onProgress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t ulNow)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    // libcurl also calls this when nothing has moved, and such calls must not count as activity.
    // Both counters start at -1, so the first call with 0 and 0 does count.
    const bool moved = dlNow != transfer->lastDownloaded_ || ulNow != transfer->lastUploaded_;
    if (!moved)
        return 0;
    // Must be worked out before the stored counter is overwritten below, or it would be false
    // every time.
    const bool downloadMoved = dlNow != transfer->lastDownloaded_;
    transfer->lastDownloaded_ = dlNow;
    transfer->lastUploaded_ = ulNow;
    transfer->touch();
    if (transfer->wantsProgress_ && downloadMoved && dlNow > 0)
        transfer->worker_->postProgress(*transfer, dlNow, dlTotal);
    return 0;
}

}  // namespace net
