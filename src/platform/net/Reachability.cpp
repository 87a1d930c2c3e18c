/*
 * Tests reachability by opening TCP connections and keeps one process-wide network status. A probe
 * resolves and connects on a detached thread, then posts its answer to the main loop;
 * refreshStatus builds on that, asking the installed reporter about mobile data and passing the
 * result to setStatus. The shared state sits behind two mutexes, and neither is held while a
 * handler, reporter or notification runs.
 */
#include "platform/net/Reachability.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net {

namespace {
std::mutex fixedMutex;
std::optional<bool> fixedAnswer;
// Guards both currentStatus and mobileDataReporter.
std::mutex statusMutex;
Reachability::Status currentStatus = Reachability::Status::WiFi;
std::function<bool()> mobileDataReporter;

bool connectsTo(const addrinfo& address, std::chrono::milliseconds timeout)
{
    // Non-blocking, so connect returns at once and poll can enforce the timeout.
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) return false;
    bool connected = ::connect(fd, address.ai_addr, address.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        // The socket becomes writable when the attempt fails as well as when it succeeds, so
        // SO_ERROR has to tell which. A poll that times out returns 0 and counts as not connected.
        if (::poll(&waiting, 1, static_cast<int>(timeout.count())) == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    ::close(fd);
    return connected;
}
}  // namespace

std::optional<std::pair<std::string, int>> Reachability::hostAndPort(const std::string& url)
{
    const auto scheme = url.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    // When no delimiter follows, the count stays large enough for substr to run to the end.
    const std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
    int port = url.rfind("https://", 0) == 0 ? 443 : 80;
    // Cuts at the last '@', so "u:p@host:8443" leaves "host:8443" and the colon in the credentials
    // is not taken for a port.
    std::string host = authority.substr(authority.rfind('@') == std::string::npos ? 0 : authority.rfind('@') + 1);
    if (!host.empty() && host.front() == '[') {  // [v6]:port
        const auto close = host.find(']');
        if (close == std::string::npos) return std::nullopt;
        if (close + 1 < host.size() && host[close + 1] == ':') port = std::atoi(host.c_str() + close + 2);
        host = host.substr(1, close - 1);
    } else if (const auto colon = host.find(':'); colon != std::string::npos) {
        // Read before the resize below cuts the port off. An empty port reads as 0 and ends in
        // nullopt.
        port = std::atoi(host.c_str() + colon + 1);
        host.resize(colon);
    }
    if (host.empty() || port <= 0 || port > 65535) return std::nullopt;
    return std::make_pair(host, port);
}

bool Reachability::connects(const std::string& host, int port, std::chrono::milliseconds timeout)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    bool reachable = false;
    // Addresses are tried in turn until one connects, each with the full timeout: at 2000 ms,
    // three silent ones take up to 6 seconds.
    for (const addrinfo* a = found; a && !reachable; a = a->ai_next)
        reachable = connectsTo(*a, timeout);
    ::freeaddrinfo(found);
    return reachable;
}

void Reachability::setFixedAnswer(std::optional<bool> reachable)
{
    std::lock_guard lock(fixedMutex);
    fixedAnswer = reachable;
}

void Reachability::probe(const std::string& url, Answer answer)
{
    // Held weakly, so a running probe does not keep the loop alive; if the loop is gone, the
    // answer is dropped.
    std::weak_ptr<fnd::RunLoop> loop = fnd::RunLoop::main();
    std::optional<bool> fixed;
    {
        std::lock_guard lock(fixedMutex);
        fixed = fixedAnswer;
    }
    if (fixed) {
        if (auto main = loop.lock()) main->post([answer, value = *fixed] { answer(value); });
        return;
    }
    // The target is parsed here on the calling thread, so the detached thread never touches the
    // url reference, which may be gone by then.
    std::thread([loop, answer = std::move(answer), target = hostAndPort(url)] {
        const bool reachable = target && connects(target->first, target->second, kTimeout);
        if (auto main = loop.lock()) main->post([answer, reachable] { answer(reachable); });
    }).detach();
}

Reachability::Status Reachability::status()
{
    std::lock_guard lock(statusMutex);
    return currentStatus;
}

void Reachability::setStatus(Status status)
{
    {
        std::lock_guard lock(statusMutex);
        if (currentStatus == status) return;
        currentStatus = status;
    }
    // Posted after the lock is released, because an observer that calls status() would otherwise
    // block on the same mutex.
    auto post = [] { fnd::NotificationCenter::defaultCenter().post(kChangedNotification); };
    if (auto main = fnd::RunLoop::main(); main && !main->isCurrent())
        main->post(post);
    else
        post();
}

void Reachability::setMobileDataReporter(std::function<bool()> isMobileData)
{
    std::lock_guard lock(statusMutex);
    mobileDataReporter = std::move(isMobileData);
}

void Reachability::refreshStatus(const std::string& url)
{
    probe(url, [](bool reachable) {
        std::function<bool()> reporter;
        {
            std::lock_guard lock(statusMutex);
            // Copied so that the reporter runs unlocked and setStatus can take the mutex itself.
            reporter = mobileDataReporter;
        }
        if (!reachable)
            setStatus(Status::None);
        else
            setStatus(reporter && reporter() ? Status::MobileData : Status::WiFi);
    });
}

}  // namespace net
