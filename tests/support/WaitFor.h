#pragma once

#include "platform/foundation/RunLoop.h"

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// How long a test waits at most for what it expects (a reply, a thread, a file) before it gives up. A passing
// test never waits it out, so it is long: on a machine under heavy load, a second's work may take many.
inline constexpr std::chrono::seconds kPatience{60};

// Runs `loop` until `done` holds or `limit` of real time has passed; true when `done` held. `done` is looked at
// again every few milliseconds, as it may turn true on another thread (a server noting a request) without
// anything being posted to the loop.
inline bool waitFor(fnd::RunLoop& loop, const std::function<bool()>& done,
                    std::chrono::milliseconds limit = kPatience)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!loop.runUntil(done, std::chrono::milliseconds(5)))
        if (std::chrono::steady_clock::now() >= deadline) return false;
    return true;
}

// Without a loop: looks at `done` every few milliseconds until it holds (true) or `limit` has passed (false), for
// what another process or thread brings about.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace testsupport
