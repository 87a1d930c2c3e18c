/*
 * Writes HTTP requests by hand on a loopback socket, so that a body can be produced piece by piece
 * and the sending can end when the server answers. post() builds a multipart head and hands it to
 * send(), which connects, writes the head, asks the Body for pieces until one is empty and then
 * reads the status. The functions that build form parts use the same boundary as post()'s head,
 * and a caller of send() must name it in its own.
 */
#include "StreamedRequest.h"
#include "support/WaitFor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

namespace streamed {

namespace {

const char* const kBoundary = "b0undary";

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    ::close(fd);
    return -1;
}

// Sends `piece` unless the server answers first; false when it answered or the connection ended.
bool sendPiece(int fd, const std::string& piece, Answer& answer)
{
    for (std::size_t at = 0; at < piece.size();) {
        pollfd ready{fd, POLLOUT | POLLIN, 0};
        ::poll(&ready, 1, 5000);
        // Readable means an answer or a closed connection; either way the rest of the piece is of
        // no use.
        if (ready.revents & POLLIN)
            return false;
        // Without blocking, send takes only what fits in the socket's buffer, so the loop returns
        // to poll and notices an answer in the middle of a large piece.
        const ssize_t wrote = ::send(fd, piece.data() + at, piece.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (wrote < 0 && errno != EAGAIN)
            return false;
        if (wrote > 0) {
            at += static_cast<std::size_t>(wrote);
            answer.sent += static_cast<std::uint64_t>(wrote);
        }
    }
    return true;
}

int statusOf(int fd)
{
    std::string reply;
    char buffer[4096];
    pollfd readable{fd, POLLIN, 0};
    const int patience = static_cast<int>(std::chrono::milliseconds(testsupport::kPatience).count());
    while (::poll(&readable, 1, patience) > 0) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        reply.append(buffer, static_cast<std::size_t>(got));
        // The blank line ends the headers; the status stands before it, so the reply's body need
        // not be awaited.
        if (reply.find("\r\n\r\n") != std::string::npos)
            break;
    }
    // The status follows the nine characters of "HTTP/1.1 ", and atoi stops at the blank after it:
    // "HTTP/1.1 413 ..." gives 413. Any other start, or no reply, gives 0.
    return reply.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(reply.c_str() + 9) : 0;
}

}  // namespace

std::string fieldPart(const std::string& name, const std::string& value)
{
    return std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
           "\r\n";
}

// Ends with the blank line after the part's headers, so the file's bytes follow directly; the line
// break that ends them comes from closing().
std::string fileHead(const std::string& name, const std::string& fileName)
{
    return std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" +
           fileName + "\"\r\nContent-Type: application/zip\r\n\r\n";
}

std::string closing() { return std::string("\r\n--") + kBoundary + "--\r\n"; }

Answer send(int port, const std::string& head, const Body& body, const std::function<void()>& beforeLast)
{
    Answer answer;
    const int fd = connectTo(port);
    if (fd < 0)
        return answer;
    bool open = ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size());
    for (std::size_t index = 0; open; ++index) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 0) > 0)
            break;  // the server answers before the body ended
        const std::string piece = body.piece ? body.piece(index) : std::string();
        if (piece.empty())
            break;
        // Looking ahead asks for each later index twice, here and in the next round, so with
        // `beforeLast` set, piece() must give the same answer both times. When the server answers
        // early, `beforeLast` may not run at all.
        if (beforeLast && body.piece(index + 1).empty())
            beforeLast();
        open = sendPiece(fd, piece, answer);
    }
    // Read even when sending broke off, since the server may have answered before it stopped
    // taking bytes.
    answer.status = statusOf(fd);
    ::close(fd);
    return answer;
}

Answer post(int port, const std::string& path, const Body& body, const std::function<void()>& beforeLast)
{
    // The announced length is body.length as the caller set it; it is not checked against the
    // pieces.
    const std::string head = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" +
                             kBoundary + "\r\nContent-Length: " + std::to_string(body.length) + "\r\n\r\n";
    return send(port, head, body, beforeLast);
}

Body repeated(const std::string& first, std::size_t count, std::size_t size, char fill, const std::string& last)
{
    Body body;
    body.length = first.size() + count * size + last.size();
    // An empty `first` gets no index, because an empty piece at 0 would end the body at once. With
    // a `first` and a count of 32, it is piece 0, the fill is 1 to 32, `last` is 33, and 34 is
    // empty.
    const std::size_t lead = first.empty() ? 0 : 1;
    // Captures copies, so the Body may outlive the arguments.
    body.piece = [=](std::size_t index) -> std::string {
        if (index < lead)
            return first;
        if (index < lead + count)
            return std::string(size, fill);
        return index == lead + count ? last : std::string();
    };
    return body;
}

std::uint64_t memoryKb(pid_t pid, const std::string& name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + ":", 0) == 0)
            return std::stoull(line.substr(name.size() + 1));
    return 0;
}

}  // namespace streamed
