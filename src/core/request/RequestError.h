#pragma once

#include <memory>
#include <string>

namespace net {
struct HttpError;
}

// Why a request failed. Failures may also come without an error object (null), as when a
// parser finds a well-formed reply of the wrong shape.
struct RequestError;
using RequestErrorPtr = std::shared_ptr<const RequestError>;

struct RequestError {
    enum class Kind {
        Connection,  // no connection, or it broke
        Timeout,     // nothing arrived within the idle time-out
        Tls,         // the secure connection could not be checked
        HttpStatus,  // the server answered with a status outside 2xx
        Json,        // the reply is not readable JSON
        Incomplete,  // the reply's body is shorter or longer than it announced
        Unavailable  // the transfer is not offered by this build
    };

    Kind kind = Kind::Connection;
    long httpStatus = 0;
    std::string message;

    // The request error that stands for a failed HTTP exchange.
    static RequestErrorPtr fromHttp(const net::HttpError& error);
};
