/*
 * Reads each request through a stream with time limits while a watcher thread shuts down
 * connections that read too slowly. A worker enters its connection in a shared table, lets the
 * library process the request, and takes the entry out before closing the socket. The watcher
 * walks the table under the same mutex, so an entry it finds still belongs to a running worker. A
 * thread-local pointer ties the static calls a handler makes to its own connection.
 */
#include "schoolserver/GuardedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace schoolserver {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Lives on the stack of process_and_close_socket. The flags and the byte count are atomic because
// the worker and the watcher use them at the same time.
struct GuardedServer::Connection {
    Connection(socket_t socket, milliseconds deadline) : socket(socket), start(Clock::now()), deadline(start + deadline) {}

    socket_t socket;
    Clock::time_point start;
    // Computed from start, so it must stay declared after it.
    Clock::time_point deadline;
    // Turned off by requestRead or by a cut; from then on the connection is no candidate for
    // cutting.
    std::atomic<bool> reading{true};
    std::atomic<bool> cut{false};
    std::atomic<std::uint64_t> bytesRead{0};

    // The average since the connection began, not the current speed: 2000 bytes in 4 seconds give
    // 500.
    double rate(Clock::time_point now) const
    {
        const double seconds = std::chrono::duration<double>(now - start).count();
        return seconds <= 0 ? 0 : static_cast<double>(bytesRead) / seconds;
    }

    // Stops the reading: the handler's reads fail from now on.
    void cutOff()
    {
        // The flags are set before the shutdown, so a handler whose read fails because of it
        // already finds requestCut true. The socket is only shut down; closing it stays with the
        // worker.
        reading = false;  // cut once
        cut = true;
        ::shutdown(socket, SHUT_RDWR);
    }
};

namespace {

// Null outside process_request, where requestRead does nothing and requestCut is false.
thread_local GuardedServer::Connection* currentConnection = nullptr;

// Only IPv4 is filled in; on failure or for another family, ip and port keep the caller's values.
void addressOf(socket_t socket, bool peer, std::string& ip, int& port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int got = peer ? ::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length)
                         : ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    if (got != 0 || address.ss_family != AF_INET)
        return;
    const auto& in = reinterpret_cast<const sockaddr_in&>(address);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(in.sin_port);
}

// The connection's socket; while its request is read, no read waits past the request's deadline.
class GuardedStream : public httplib::Stream {
public:
    GuardedStream(GuardedServer::Connection& connection, milliseconds readTimeout, milliseconds writeTimeout)
        : connection_(connection), readTimeout_(readTimeout), writeTimeout_(writeTimeout)
    {
    }

    bool is_readable() const override { return ready(POLLIN, readWait()); }
    bool is_writable() const override { return ready(POLLOUT, writeTimeout_); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (!is_readable())
            return -1;
        const ssize_t got = ::recv(connection_.socket, ptr, size, 0);
        // An error gives -1, which would become a huge count if added unsigned.
        if (got > 0)
            connection_.bytesRead += static_cast<std::uint64_t>(got);
        return got;
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        // MSG_NOSIGNAL turns a write to a connection that was shut down into an error; otherwise
        // SIGPIPE could end the process.
        return ::send(connection_.socket, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(connection_.socket, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(connection_.socket, false, ip, port); }
    socket_t socket() const override { return connection_.socket; }

private:
    // With 3 seconds left and a read timeout of 5, the wait is 3. Past the deadline it is raised
    // to 0, because poll takes a negative wait as endless.
    milliseconds readWait() const
    {
        if (!connection_.reading)
            return readTimeout_;
        const auto left = std::chrono::duration_cast<milliseconds>(connection_.deadline - Clock::now());
        return std::clamp(left, milliseconds(0), readTimeout_);
    }

    // A hang-up counts as ready, so that recv reports the end itself. A call interrupted by a
    // signal starts again with the full wait.
    bool ready(short events, milliseconds wait) const
    {
        pollfd entry{connection_.socket, events, 0};
        int got;
        do
            got = ::poll(&entry, 1, static_cast<int>(wait.count()));
        while (got < 0 && errno == EINTR);
        return got > 0 && (entry.revents & (events | POLLHUP)) != 0 && (entry.revents & POLLNVAL) == 0;
    }

    GuardedServer::Connection& connection_;
    milliseconds readTimeout_, writeTimeout_;
};

}  // namespace

GuardedServer::GuardedServer(milliseconds requestDeadline, milliseconds readTimeout, milliseconds writeTimeout)
    : deadline_(requestDeadline), readTimeout_(readTimeout), writeTimeout_(writeTimeout)
{
}

// Destroying a thread that is still joinable ends the program, so the watcher is joined first.
GuardedServer::~GuardedServer()
{
    stopWatch();
}

void GuardedServer::widenBacklog()
{
    ::listen(svr_sock_, SOMAXCONN);
}

void GuardedServer::requestRead()
{
    if (currentConnection)
        currentConnection->reading = false;
}

bool GuardedServer::requestCut()
{
    return currentConnection && currentConnection->cut;
}

void GuardedServer::setMinimumRate(std::uint64_t bytesPerSecond, milliseconds grace)
{
    // The grace is stored before the rate and read after it, so a watcher that sees a newly set
    // rate sees its grace too.
    rateGrace_ = grace;
    minimumRate_ = bytesPerSecond;
}

std::size_t GuardedServer::cutReadersBelowMinimum()
{
    const std::uint64_t rate = minimumRate_;
    if (rate == 0)
        return 0;
    const milliseconds grace = rateGrace_;
    std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    std::size_t cut = 0;
    for (const auto& [socket, connection] : connections_) {
        // The grace, and a second more for every `rate` bytes that came.
        const auto earned = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(connection->bytesRead) / static_cast<double>(rate)));
        // With a rate of 1000, a grace of 5 seconds and 3000 bytes read, the connection is cut
        // once it has read for more than 8 seconds.
        if (connection->reading && now > connection->start + grace + earned) {
            connection->cutOff();
            ++cut;
        }
    }
    return cut;
}

bool GuardedServer::process_and_close_socket(socket_t sock)
{
    // The deadline is taken now, so a later setRequestDeadline affects new connections only.
    Connection connection(sock, deadline_.load());
    {
        std::lock_guard lock(mutex_);
        connections_[sock] = &connection;
    }
    currentConnection = &connection;
    GuardedStream stream(connection, readTimeout_, writeTimeout_);
    bool closed = false;
    // The true tells the library to close after this request, so each connection carries one.
    const bool served = process_request(stream, true, closed, [](httplib::Request&) {});
    // The connection is a local and the thread may serve others, so the pointer must not outlast
    // this call.
    currentConnection = nullptr;
    {
        // Out of the table before the socket is closed: a cut never reaches a reused descriptor.
        std::lock_guard lock(mutex_);
        connections_.erase(sock);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

// The grace keeps a connection that has just arrived, with no bytes yet, from counting as the
// slowest. A cut clears its reading flag, so the next call picks another.
bool GuardedServer::cutSlowestReader()
{
    std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    Connection* slowest = nullptr;
    for (const auto& [socket, connection] : connections_)
        if (connection->reading && now - connection->start >= kGrace &&
            (!slowest || connection->rate(now) < slowest->rate(now)))
            slowest = connection;
    if (!slowest)
        return false;
    slowest->cutOff();
    return true;
}

void GuardedServer::startWatch(std::function<std::size_t()> waiting)
{
    // Must come before the lock, since stopWatch takes the same mutex, and before the assignment
    // below, since assigning to a joinable thread ends the program.
    stopWatch();
    std::lock_guard lock(mutex_);
    // Set before the thread starts, or the watcher would find it false and leave at once.
    watching_ = true;
    watcher_ = std::thread([this, waiting = std::move(waiting)] { watch(waiting); });
}

// The mutex is released before the join, because the watcher needs it to wake and finish. Without
// a running watcher this does nothing more than clear the flag.
void GuardedServer::stopWatch()
{
    {
        std::lock_guard lock(mutex_);
        watching_ = false;
    }
    watchStop_.notify_all();
    if (watcher_.joinable())
        watcher_.join();
}

void GuardedServer::watch(std::function<std::size_t()> waiting)
{
    std::unique_lock lock(mutex_);
    while (!watchStop_.wait_for(lock, kWatchPeriod, [this] { return !watching_; })) {
        // The cutting methods lock the mutex themselves, so it must be free here.
        lock.unlock();
        cutReadersBelowMinimum();
        // Three waiting connections lead to at most three cuts; the round ends sooner when no
        // reader is past the grace.
        for (std::size_t queued = waiting(); queued > 0 && cutSlowestReader(); --queued) {
        }
        lock.lock();
    }
}

}  // namespace schoolserver
