#pragma once

#include <signal.h>

namespace fnd {

// While it lives, a write to a pipe or socket whose reader has gone fails with EPIPE on this thread instead of
// ending the process with SIGPIPE; when it ends, a SIGPIPE such a write left pending is taken back and the
// thread's signal mask is as it was.
class PipeSignalHeld {
public:
    PipeSignalHeld();
    ~PipeSignalHeld();
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t pipe_{};
    sigset_t before_{};
};

} // namespace fnd
