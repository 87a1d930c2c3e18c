#pragma once

#include <compare>

namespace fnd {

class Clock;

// A moment in time: seconds since 1970-01-01 00:00:00 UTC, as the clock gives it.
struct Date {
    double secondsSince1970 = 0.0;

    static Date now(const Clock& clock);
    Date addingSeconds(double seconds) const { return Date{secondsSince1970 + seconds}; }
    double secondsSince(const Date& other) const { return secondsSince1970 - other.secondsSince1970; }

    auto operator<=>(const Date&) const = default;
};

} // namespace fnd
