#pragma once

#include "platform/foundation/RunLoop.h"

#include <chrono>
#include <functional>

namespace testsupport {

// Runs `loop` until `done` holds or `limit` of real time has passed; true when `done` held. `done` is looked at
// again every few milliseconds, as it may turn true on another thread (a server noting a request) without
// anything being posted to the loop.
inline bool waitFor(fnd::RunLoop& loop, const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!loop.runUntil(done, std::chrono::milliseconds(5)))
        if (std::chrono::steady_clock::now() >= deadline) return false;
    return true;
}

} // namespace testsupport
