#pragma once

#include "platform/foundation/Clock.h"

#include <mutex>

namespace fnd {

/// A clock that only moves when told to. Tests set the wall time and advance both
/// times together; `RunLoop::advance` moves it timer by timer. Thread-safe.
class VirtualClock final : public Clock {
public:
    /// Default start: 2024-03-01 08:00:00 UTC.
    static constexpr double kDefaultStart = 1709280000.0;

    explicit VirtualClock(double wallStart = kDefaultStart);

    double now() const override;
    TimePoint monotonicNow() const override;

    /// Sets the wall time only (monotonic time is unaffected, like a user changing the date).
    void setNow(double secondsSinceEpoch);
    /// Moves wall and monotonic time forward by `delta` (negative deltas are ignored).
    void advance(Duration delta);
    /// Moves both times forward so that the monotonic time becomes `target` (no-op if in the past).
    void advanceTo(TimePoint target);

private:
    mutable std::mutex mutex_;
    double wall_;
    TimePoint monotonic_;
};

}  // namespace fnd
