#pragma once

#include "platform/foundation/Timer.h"

#include <functional>
#include <memory>

namespace ui {

// Calls back on the 60 Hz frame clock of the main run loop; a frame interval of n calls every n-th frame.
class DisplayLink {
public:
    static constexpr double kFrameRate = 60;

    explicit DisplayLink(std::function<void(double timestamp)> callback, int frameInterval = 1);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    void start();
    void invalidate();
    bool isRunning() const { return timer_ != nullptr; }
    bool paused = false;
    int frameInterval() const { return interval_; }

private:
    std::function<void(double)> callback_;
    int interval_;
    std::shared_ptr<fnd::Timer> timer_;
};

} // namespace ui
