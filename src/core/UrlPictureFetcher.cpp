/*
 * Downloads pictures for the image cache and delivers their bytes only after checking them. Once
 * installed, fetch turns away other schemes at once and then starts a request whose two handlers
 * share the caller's callback. A completed answer must pass the status test and then refusal
 * before its body is handed on.
 */
#include "core/UrlPictureFetcher.h"

#include "platform/net/HttpClient.h"
#include "platform/ui/ImageProbe.h"

#include <memory>

namespace {

bool isWebAddress(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

void UrlPictureFetcher::install()
{
    ui::ImageCache::shared().setFetcher(&UrlPictureFetcher::fetch);
}

std::string UrlPictureFetcher::refusal(const std::string& bytes)
{
    const auto size = ui::ImageProbe::pixelSize(bytes);
    if (!size)
        return "the data is no picture";
    // A side of exactly 4096 passes; 4097 is refused.
    if (size->width > kMaxSide || size->height > kMaxSide)
        return "the picture is larger than 4096 by 4096 pixels";
    return {};
}

void UrlPictureFetcher::fetch(const std::string& url, ui::ImageCache::FetchDone done)
{
    // This refusal reaches `done` before fetch returns, so callers must be ready for a synchronous
    // answer.
    if (!isWebAddress(url))
        return done(std::nullopt, "only http and https pictures are fetched");
    // Both handlers need the one callback, so they own it jointly and it lives as long as either
    // of them.
    auto answer = std::make_shared<ui::ImageCache::FetchDone>(std::move(done));
    net::HttpRequest request;
    request.url = url;
    net::HttpClient::Handlers handlers;
    handlers.completed = [answer](net::HttpResponse response) {
        if (!response.isSuccess())
            return (*answer)(std::nullopt, "the picture server answered " + std::to_string(response.status));
        const std::string why = refusal(response.body);
        if (!why.empty())
            return (*answer)(std::nullopt, why);
        (*answer)(std::move(response.body), {});
    };
    handlers.failed = [answer](const net::HttpError& error) {
        (*answer)(std::nullopt, "the picture could not be fetched: " + error.message);
    };
    net::HttpClient::shared()->start(std::move(request), std::move(handlers));
}
