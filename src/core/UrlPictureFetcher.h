#pragma once

#include "platform/ui/ImageCache.h"

#include <string>

// Fetches pictures by address for the kit's image cache: http and https through the shared HTTP client,
// whose worker thread does the transfer while the answer comes back on the main loop. Other schemes, a
// failed transfer or status, data that is no picture and pictures wider or higher than the picture budget
// are refused with a reason, and nothing of them is kept.
class UrlPictureFetcher {
public:
    // The largest picture side in pixels that is fetched.
    static constexpr double kMaxSide = 4096;

    // Makes this the fetcher of the shared image cache.
    static void install();
    static void fetch(const std::string& url, ui::ImageCache::FetchDone done);
    // Why the bytes cannot be kept as a picture; empty when they can.
    static std::string refusal(const std::string& bytes);
};
