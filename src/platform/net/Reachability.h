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

    /// The kind of network the device is on, as the listening downloads ask before using it.
    enum class Status { None, MobileData, WiFi };
    /// Posted on the default notification centre, on the main thread, once for every change of `status()`.
    static constexpr const char* kChangedNotification = "kReachabilityChangedNotification";
    /// The last known kind of network; WiFi until something says otherwise.
    static Status status();
    /// Sets the kind of network (tests, and `refreshStatus`); a change posts the notification.
    static void setStatus(Status status);
    /// Whether the host's connection is cellular or metered; the desktop host installs the answer
    /// (without one, a reachable network counts as WiFi).
    static void setMobileDataReporter(std::function<bool()> isMobileData);
    /// Probes `url` and sets the status: none when it does not answer, mobile data when the host
    /// reports a cellular or metered connection, WiFi otherwise.
    static void refreshStatus(const std::string& url);
};

}  // namespace net
