/*
 * Runs a transfer on its own detached thread and brings its reports back to a run loop. The cancel
 * flag is what the two sides share: libcurl's progress callback polls it to stop the transfer, and
 * each queued report checks it again just before running.
 */
#include "platform/net/BackgroundTransfer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/EasyOptions.h"

#include <thread>

namespace net {

BackgroundTransfer::BackgroundTransfer(std::string url, std::chrono::milliseconds idleTimeout,
                                       std::shared_ptr<fnd::RunLoop> loop)
    : url_(std::move(url)), idleTimeout_(idleTimeout), loop_(loop ? std::move(loop) : fnd::RunLoop::main())
{
    EasyOptions::initialiseLibrary();
}

void BackgroundTransfer::cancel()
{
    cancelled_ = true;
}

void BackgroundTransfer::launch()
{
    // `shared_from_this` needs a `shared_ptr` that already owns the object, so this cannot be
    // called from a constructor.
    std::thread([self = shared_from_this()] { self->perform(); }).detach();
}

void BackgroundTransfer::post(std::function<void()> report)
{
    // Once the loop is gone, reports are dropped.
    const auto loop = loop_.lock();
    if (!loop)
        return;
    loop->post([self = shared_from_this(), report = std::move(report)] {
        if (!self->isCancelled())
            report();
    });
}

CURL* BackgroundTransfer::makeEasy(curl_slist* headers)
{
    CURL* easy = curl_easy_init();
    if (!easy)
        return nullptr;
    EasyOptions::apply(easy, url_, idleTimeout_, headers);
    // libcurl calls the progress function only when this is 0.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &BackgroundTransfer::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    return easy;
}

int BackgroundTransfer::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero result makes libcurl abort the transfer.
    return static_cast<BackgroundTransfer*>(self)->isCancelled() ? 1 : 0;
}

HttpError BackgroundTransfer::errorFor(CURLcode code)
{
    return CurlTransfer::errorForCode(code);
}

}  // namespace net
