#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace schoolserver {

/// The HTTP server under `SchoolServer`, guarded against slow clients. A connection must deliver its whole
/// request (headers and body) within the request deadline and each piece within the read timeout, or it is
/// closed. And while connections wait for a worker, the connection that reads its request the slowest (fewest
/// bytes per second, reading for at least `kGrace`) is cut, one for each waiting connection, so slow clients
/// past the pool are dropped instead of stalling everyone else. With a minimum rate, a connection still reading
/// its request is cut once it has read for longer than the grace plus a second for every `rate` bytes it took, as
/// web servers' minimum request rates do: a client that holds its request open by dribbling is dropped after the
/// grace, whatever room its upload announced. A handler calls `requestRead` once it has its whole request; from
/// then on its connection only answers.
class GuardedServer : public httplib::Server {
public:
    static constexpr std::chrono::milliseconds kGrace{500};
    static constexpr std::chrono::milliseconds kWatchPeriod{100};

    GuardedServer(std::chrono::milliseconds requestDeadline, std::chrono::milliseconds readTimeout,
                  std::chrono::milliseconds writeTimeout);
    ~GuardedServer() override;

    void setRequestDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }
    /// From now on, cuts readers slower than `bytesPerSecond` (0, the default: none) once `grace` has passed.
    void setMinimumRate(std::uint64_t bytesPerSecond, std::chrono::milliseconds grace);
    /// After binding: lets a whole class connect at once (the library listens with a backlog of five, so
    /// the sixth client at the same moment waits a second for its connection).
    void widenBacklog();
    /// Starts cutting slow readers while `waiting` (the connections waiting for a worker) is above zero.
    void startWatch(std::function<std::size_t()> waiting);
    void stopWatch();
    /// Cuts the slowest reader that has read for at least `kGrace`; false when there is none.
    bool cutSlowestReader();

    /// Cuts every reader below the minimum rate; how many were cut.
    std::size_t cutReadersBelowMinimum();

    /// The connection of the calling handler has its whole request.
    static void requestRead();
    /// Whether the connection of the calling handler was cut while it read its request.
    static bool requestCut();

    struct Connection;

private:
    bool process_and_close_socket(socket_t sock) override;
    void watch(std::function<std::size_t()> waiting);

    std::atomic<std::chrono::milliseconds> deadline_;
    std::atomic<std::uint64_t> minimumRate_{0};
    std::atomic<std::chrono::milliseconds> rateGrace_{std::chrono::milliseconds(0)};
    const std::chrono::milliseconds readTimeout_, writeTimeout_;
    std::mutex mutex_;
    std::map<socket_t, Connection*> connections_;
    std::condition_variable watchStop_;
    bool watching_ = false;
    std::thread watcher_;
};

}  // namespace schoolserver
