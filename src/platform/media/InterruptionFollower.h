#pragma once

#include "platform/foundation/ObserverToken.h"

#include <functional>

namespace media {

/// Follows the audio session's interruptions for one player or recorder: when one begins
/// while the owner is active, `relay(true)` runs (the owner pauses and tells its delegate);
/// when it ends, `relay(false)` runs only for an owner the interruption had paused.
class InterruptionFollower {
public:
    InterruptionFollower(std::function<bool()> isActive, std::function<void(bool began)> relay);
    ~InterruptionFollower();
    InterruptionFollower(const InterruptionFollower&) = delete;
    InterruptionFollower& operator=(const InterruptionFollower&) = delete;

private:
    void handle(bool began);

    std::function<bool()> isActive_;
    std::function<void(bool)> relay_;
    bool interrupted_ = false;
    fnd::ObserverToken observer_;
};

} // namespace media
