#include "platform/net/BackgroundTransfer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/CurlTransfer.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace net {

BackgroundTransfer::BackgroundTransfer(std::string url, std::chrono::milliseconds idleTimeout,
                                       std::shared_ptr<fnd::RunLoop> loop)
    : url_(std::move(url)), idleTimeout_(idleTimeout), loop_(loop ? std::move(loop) : fnd::RunLoop::main())
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void BackgroundTransfer::cancel()
{
    cancelled_ = true;
}

void BackgroundTransfer::launch()
{
    std::thread([self = shared_from_this()] { self->perform(); }).detach();
}

void BackgroundTransfer::post(std::function<void()> report)
{
    loop_->post([self = shared_from_this(), report = std::move(report)] {
        if (!self->isCancelled())
            report();
    });
}

CURL* BackgroundTransfer::makeEasy(curl_slist* headers)
{
    CURL* easy = curl_easy_init();
    if (!easy)
        return nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (idleTimeout_.count() > 0) {
        const long seconds = std::max<long>(1, static_cast<long>((idleTimeout_.count() + 999) / 1000));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(idleTimeout_.count()));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, seconds);
    }
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &BackgroundTransfer::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    return easy;
}

int BackgroundTransfer::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<BackgroundTransfer*>(self)->isCancelled() ? 1 : 0;
}

HttpError BackgroundTransfer::errorFor(CURLcode code)
{
    return CurlTransfer::errorForCode(code);
}

}  // namespace net
