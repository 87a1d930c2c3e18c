/*
 * Blocks SIGPIPE for the calling thread and, on destruction, drains it without waiting before
 * restoring the saved mask.
 */
#include "platform/foundation/PipeSignalHeld.h"

#include <pthread.h>

#include <ctime>

namespace fnd {

PipeSignalHeld::PipeSignalHeld()
{
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
}

PipeSignalHeld::~PipeSignalHeld()
{
    const timespec now{};
    while (sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
    }
    // Must follow the drain: unblocking a signal that is still pending would deliver it.
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

} // namespace fnd
