#pragma once
// A client that sends a request to the spawned school server piece by piece, never holding its body whole, and
// stops as soon as the server answers or stops reading: what a client sees of a server that bounds what it reads.
#include <cstdint>
#include <functional>
#include <string>

#include <sys/types.h>

namespace streamed {

// The multipart pieces of the forms below (boundary "b0undary").
std::string fieldPart(const std::string& name, const std::string& value);
std::string fileHead(const std::string& name, const std::string& fileName);
std::string closing();

// A body sent as pieces: its announced length and the piece at each index (empty past the end).
struct Body {
    std::uint64_t length = 0;
    std::function<std::string(std::size_t)> piece;
};

struct Answer {
    int status = 0;          // 0: no answer
    std::uint64_t sent = 0;  // body bytes the server took before it answered or closed
};

// Sends `head` (request line and headers, ended by an empty line) and then `body`'s pieces; `beforeLast` runs
// before the last piece goes.
Answer send(int port, const std::string& head, const Body& body, const std::function<void()>& beforeLast = {});
// A multipart post of `body` to `path`, its length announced.
Answer post(int port, const std::string& path, const Body& body, const std::function<void()>& beforeLast = {});
// `count` pieces of `size` bytes of `fill`, after `first`.
Body repeated(const std::string& first, std::size_t count, std::size_t size, char fill, const std::string& last = {});

// A line of /proc/PID/status ("VmHWM", "VmRSS") in kB; 0 when it cannot be read.
std::uint64_t memoryKb(pid_t pid, const std::string& name);

}  // namespace streamed
