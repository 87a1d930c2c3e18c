#pragma once

#include "platform/net/HttpRequest.h"

#include <chrono>
#include <optional>
#include <string>

namespace net {

/// A GET on the calling thread, for work queues that may block: the body of a 2xx answer, or
/// nullopt on any failure or other status, and for a body longer than `maxBytes`.
class BlockingFetch {
public:
    static std::optional<std::string> get(const std::string& url, std::chrono::milliseconds idleTimeout,
                                          std::size_t maxBytes = HttpRequest::kDefaultMaxReplyBytes);
};

}  // namespace net
