#pragma once

#include <functional>
#include <string>

namespace speechfixture {

// Work done in a child process forked for it, for a library whose process-wide state moves on with
// every use and cannot be reset: the calling process never touches the library, so every child
// starts from the same fresh state. The child leaves with _exit, running none of the parent's exit
// handlers.
class ChildProcess {
public:
    // The bytes `work` returns in the child. An exception it throws comes back as
    // std::invalid_argument when it was one, else as std::runtime_error, with its message; a child
    // that dies or cannot be started gives std::runtime_error.
    static std::string run(const std::function<std::string()>& work);
};

}  // namespace speechfixture
