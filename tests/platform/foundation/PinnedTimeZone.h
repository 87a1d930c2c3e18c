#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace fnd::test {

/// What an unset TZ means: the machine's own zone.
inline constexpr const char* kMachineTimeZone = ":/etc/localtime";

/// TZ is given a value before main() when the machine gave none, so that pinning a zone only ever overwrites it.
/// Adding a variable can move the environment and free the array a getenv() on another thread is reading (a
/// transfer looking up its proxy, a worker converting a date); overwriting one never does.
inline const bool timeZoneVariableReady = setenv("TZ", kMachineTimeZone, 0) == 0;

/// Pins the process's time zone (TZ) while the object lives, then restores the previous one.
class PinnedTimeZone {
public:
    explicit PinnedTimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        previous_ = old ? old : kMachineTimeZone;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~PinnedTimeZone()
    {
        setenv("TZ", previous_.c_str(), 1);
        tzset();
    }
    PinnedTimeZone(const PinnedTimeZone&) = delete;
    PinnedTimeZone& operator=(const PinnedTimeZone&) = delete;

private:
    std::string previous_;
};

}  // namespace fnd::test
