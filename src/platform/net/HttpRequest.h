#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace net {

/// One HTTP exchange to run on the `HttpClient`. GET without a body, POST with one.
struct HttpRequest {
    enum class Method { Get, Post };

    std::string url;
    Method method = Method::Get;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// The transfer fails with `HttpError::Kind::Timeout` when no byte moves for this long
    /// (connecting included); zero waits forever.
    std::chrono::milliseconds idleTimeout{10000};
};

}  // namespace net
