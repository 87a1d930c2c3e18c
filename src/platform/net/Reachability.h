#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace net {

/// Whether a server can be reached: does the host of an address accept a TCP connection within a short
/// time-out. The probe runs off the main thread and answers on the main run loop of the caller. Tests fix
/// the answer with `setFixedAnswer`; then no connection is tried and the answer is posted all the same.
class Reachability {
public:
    using Answer = std::function<void(bool reachable)>;
    static constexpr std::chrono::milliseconds kTimeout{2000};

    /// Probes the host and port of `url` ("http://host[:port]/..."; port 80 when none is given, 443 for
    /// "https"). An address without a host is unreachable.
    static void probe(const std::string& url, Answer answer);
    /// Answers every later probe with `reachable`; nullopt probes again.
    static void setFixedAnswer(std::optional<bool> reachable);

    /// The host and port of an address, or nullopt when it names no host.
    static std::optional<std::pair<std::string, int>> hostAndPort(const std::string& url);
    /// A TCP connection to host:port within `timeout`, on the calling thread.
    static bool connects(const std::string& host, int port, std::chrono::milliseconds timeout);
};

}  // namespace net
