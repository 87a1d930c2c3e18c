#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/services/im/ImArrivalWriter.h"
#include "support/WaitFor.h"

namespace testsupport {

// Whether no incoming message is being written into a store off the main thread (its outcome still to come
// back through the run loop).
inline bool storeWritesDone() { return svc::ImArrivalWriter::writesUnderWay() == 0; }

// Runs what was posted to `loop`, and what that posts, until nothing more comes and no store write is under way
// (whose outcome would post more), at most `rounds` turns; the clock stays.
inline void settleLoop(fnd::RunLoop& loop, int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        if (loop.runOnce() > 0) continue;
        if (storeWritesDone()) return;
        waitFor(loop, storeWritesDone);
    }
}

} // namespace testsupport
