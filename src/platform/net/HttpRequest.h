#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace net {

/// One HTTP exchange to run on the `HttpClient`. GET without a body, POST or PUT with one.
struct HttpRequest {
    enum class Method { Get, Post, Put };

    std::string url;
    Method method = Method::Get;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// The transfer fails with `HttpError::Kind::Timeout` when no byte moves for this long
    /// (connecting included); zero waits forever.
    std::chrono::milliseconds idleTimeout{10000};
    /// The transfer fails (`HttpError::Kind::Other`, "the reply is larger than ...") as soon as the
    /// reply body passes this many bytes, so that no peer can fill the memory. Each kind of request
    /// sets its own; large files go to disk through `FileDownload` instead.
    std::size_t maxReplyBytes = kDefaultMaxReplyBytes;
    /// A PEM file of the certificate authorities to trust instead of the system's (a school
    /// server with an authority of its own); empty: the system's.
    std::string trustedAuthorities;

    static constexpr std::size_t kDefaultMaxReplyBytes = 8u << 20;
};

}  // namespace net
