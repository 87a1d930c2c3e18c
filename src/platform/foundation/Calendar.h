#pragma once

#include "platform/foundation/Date.h"

#include <optional>

namespace fnd {

// Wall-clock fields of a moment in the device's time zone (the TZ of the process).
struct DateComponents {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
    double fraction = 0.0; // sub-second part, 0 <= fraction < 1
    int weekday = 1;       // 1 Sunday .. 7 Saturday
};

// Gregorian calendar arithmetic in the device's time zone.
class Calendar {
public:
    static DateComponents components(const Date& date);
    // The moment of the given wall-clock fields (weekday ignored). A time that does not exist
    // (skipped by a daylight-saving change) moves forward by the size of the gap; an ambiguous
    // one takes the earlier moment. nullopt when out of range.
    static std::optional<Date> date(const DateComponents& components);
    // The same wall-clock time `days` calendar days later (or earlier), whatever the day's length.
    static Date addingDays(const Date& date, int days);
    static Date startOfDay(const Date& date);
    // Calendar days from `from` to `to` (midnight to midnight), negative when `to` is earlier.
    static int daysBetween(const Date& from, const Date& to);
};

} // namespace fnd
