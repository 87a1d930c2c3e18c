/*
 * Reads wall time as fractional seconds since the system clock's epoch, and monotonic time from
 * steady_clock, which changes to the date do not move.
 */
#include "platform/foundation/SystemClock.h"

namespace fnd {

std::shared_ptr<SystemClock> SystemClock::shared()
{
    static const auto instance = std::make_shared<SystemClock>();
    return instance;
}

double SystemClock::now() const
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TimePoint SystemClock::monotonicNow() const
{
    return std::chrono::steady_clock::now();
}

}  // namespace fnd
