#pragma once

#include <string>

namespace net {

/// Why a transfer did not complete. The message never holds the address.
struct HttpError {
    enum class Kind {
        Connection,  // refused, unreachable, name not resolved, reset
        Timeout,     // the idle time-out passed without a byte
        Tls,         // certificate or handshake failure
        Status,      // the server answered with a status outside 2xx
        Incomplete,  // the body does not fit the size the answer announced
        Other
    };

    Kind kind = Kind::Other;
    /// The HTTP status for `Kind::Status`, else 0.
    long status = 0;
    std::string message;
};

}  // namespace net
