#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace fnd::test {

/// Pins the process's time zone (TZ) while the object lives, then restores the previous one.
class PinnedTimeZone {
public:
    explicit PinnedTimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        if (old) previous_ = old;
        hadPrevious_ = old != nullptr;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~PinnedTimeZone()
    {
        if (hadPrevious_)
            setenv("TZ", previous_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    PinnedTimeZone(const PinnedTimeZone&) = delete;
    PinnedTimeZone& operator=(const PinnedTimeZone&) = delete;

private:
    std::string previous_;
    bool hadPrevious_ = false;
};

}  // namespace fnd::test
