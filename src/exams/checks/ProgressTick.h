#pragma once

#include "platform/foundation/Timer.h"

#include <functional>
#include <memory>

// The 0.05 s progress tick of the device checks: made on first use, paused by moving its next firing far into
// the future and resumed by moving it to now (it fires at the loop's next turn), stopped for good when its owner goes.
class ProgressTick {
public:
    static constexpr double kInterval = 0.05;

    explicit ProgressTick(std::function<void()> tick) : tick_(std::move(tick)) {}
    ~ProgressTick() { stop(); }
    ProgressTick(const ProgressTick&) = delete;
    ProgressTick& operator=(const ProgressTick&) = delete;

    void resume();
    void pause();
    void stop();
    bool isRunning() const { return running_; }

private:
    void make();

    std::function<void()> tick_;
    std::shared_ptr<fnd::Timer> timer_;
    bool running_ = false;
};
