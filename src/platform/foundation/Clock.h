#pragma once

#include <chrono>
#include <memory>

namespace fnd {

/// Span of monotonic time (timer intervals, delays, time-outs).
using Duration = std::chrono::steady_clock::duration;
/// Point on a clock's monotonic time line.
using TimePoint = std::chrono::steady_clock::time_point;

/// A duration from a number of seconds, e.g. `seconds(0.3)`.
Duration seconds(double value);
/// A duration as a number of seconds.
double toSeconds(Duration value);

/// Source of time for everything in the application: wall time for dates and
/// monotonic time for timers. The app uses `SystemClock`; tests use `VirtualClock`.
/// Implementations are safe to read from any thread.
class Clock {
public:
    virtual ~Clock() = default;

    /// Wall time in seconds since 1970-01-01 00:00:00 UTC.
    virtual double now() const = 0;
    /// Monotonic time; never goes back, unrelated to the wall time.
    virtual TimePoint monotonicNow() const = 0;
};

}  // namespace fnd
