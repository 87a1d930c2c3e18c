#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/VirtualClock.h"

#include <memory>

namespace fnd::test {

/// Installs a main run loop on a virtual clock for the lifetime of the object, driven by
/// the thread that creates it; the previous main loop is dropped afterwards.
class VirtualMainLoop {
public:
    VirtualMainLoop()
        : clock(std::make_shared<VirtualClock>()), loop(std::make_shared<RunLoop>(clock))
    {
        RunLoop::setMain(loop);
    }
    ~VirtualMainLoop() { RunLoop::setMain(nullptr); }
    VirtualMainLoop(const VirtualMainLoop&) = delete;
    VirtualMainLoop& operator=(const VirtualMainLoop&) = delete;

    std::shared_ptr<VirtualClock> clock;
    std::shared_ptr<RunLoop> loop;
};

}  // namespace fnd::test
