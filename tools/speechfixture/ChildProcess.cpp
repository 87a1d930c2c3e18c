/*
 * Runs a function in a forked child and brings its result back through a pipe as one tag byte
 * followed by the payload. The child turns its outcome, including an exception, into such a reply;
 * the parent reads to the end, reaps the child and then returns the payload or throws the matching
 * exception.
 */
#include "speechfixture/ChildProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace speechfixture {
namespace {

// The first byte the child writes says how its work ended; the rest is the result or the message.
constexpr char kDone = 'd';
constexpr char kInvalid = 'i';
constexpr char kFailed = 'f';

// A pipe may accept only part of the bytes, so this loops on the remainder and retries interrupted
// calls. Other errors end it silently.
void writeAll(int fd, const std::string& bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += static_cast<size_t>(n);
    }
}

std::string readAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return bytes;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

[[noreturn]] void childMain(int fd, const std::function<std::string()>& work) {
    std::string reply;
    try {
        reply = kDone + work();
    } catch (const std::invalid_argument& e) {
        reply = kInvalid + std::string(e.what());
    } catch (const std::exception& e) {
        reply = kFailed + std::string(e.what());
    } catch (...) {
        reply = kFailed + std::string("the child process failed");
    }
    writeAll(fd, reply);
    ::_exit(0);
}

// Reaps the child, so that no zombie remains; death by a signal counts as failure just like a
// non-zero status.
bool exitedCleanly(pid_t child) {
    int status = 0;
    pid_t waited;
    do waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string ChildProcess::run(const std::function<std::string()>& work) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot open a pipe to a child process");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        childMain(fds[1], work);
    }
    ::close(fds[1]);
    // Reading must come before waiting: a reply larger than the pipe's buffer would otherwise
    // block the child forever. The end of file arrives only because the parent has closed its own
    // write end.
    std::string reply = child > 0 ? readAll(fds[0]) : std::string();
    ::close(fds[0]);
    if (child < 0) throw std::runtime_error("cannot start a child process");
    // Even an empty result carries its tag byte, so an empty reply means the work never got as far
    // as answering.
    if (!exitedCleanly(child) || reply.empty()) throw std::runtime_error("the child process died");
    const char how = reply.front();
    reply.erase(0, 1);
    if (how == kInvalid) throw std::invalid_argument(reply);
    if (how != kDone) throw std::runtime_error(reply);
    return reply;
}

}  // namespace speechfixture
