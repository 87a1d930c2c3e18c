#pragma once

#include <string>

namespace net {

/// A complete reply: the final HTTP status and the body bytes.
struct HttpResponse {
    long status = 0;
    std::string body;

    bool isSuccess() const { return status >= 200 && status < 300; }
};

}  // namespace net
