#include "platform/foundation/Calendar.h"

#include <cmath>
#include <ctime>

namespace fnd {
namespace {

std::tm toTm(const DateComponents& c, int isDst) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    tm.tm_isdst = isDst;
    return tm;
}

bool sameWallTime(const std::tm& tm, const DateComponents& c) {
    return tm.tm_year == c.year - 1900 && tm.tm_mon == c.month - 1 && tm.tm_mday == c.day && tm.tm_hour == c.hour &&
           tm.tm_min == c.minute && tm.tm_sec == c.second;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

DateComponents Calendar::components(const Date& date) {
    double whole = std::floor(date.secondsSince1970);
    std::time_t seconds = static_cast<std::time_t>(whole);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    DateComponents c;
    c.year = tm.tm_year + 1900;
    c.month = tm.tm_mon + 1;
    c.day = tm.tm_mday;
    c.hour = tm.tm_hour;
    c.minute = tm.tm_min;
    c.second = tm.tm_sec;
    c.fraction = date.secondsSince1970 - whole;
    c.weekday = tm.tm_wday + 1;
    return c;
}

std::optional<Date> Calendar::date(const DateComponents& components) {
    // Read the wall time as standard and as daylight time. An exact reading wins (the earlier one
    // in the repeated hour); a wall time that exists in neither lies in a skipped hour and takes
    // the later reading, which moves it forward by the size of the gap.
    std::optional<std::time_t> exact, latest;
    for (int isDst : {0, 1}) {
        std::tm tm = toTm(components, isDst);
        std::time_t t = std::mktime(&tm);
        if (t == static_cast<std::time_t>(-1) && !sameWallTime(tm, components)) continue;
        if (!latest || t > *latest) latest = t;
        if (sameWallTime(tm, components) && (!exact || t < *exact)) exact = t;
    }
    auto chosen = exact ? exact : latest;
    if (!chosen) return std::nullopt;
    return Date{static_cast<double>(*chosen) + components.fraction};
}

Date Calendar::addingDays(const Date& date, int days) {
    DateComponents c = components(date);
    c.day += days;
    // Normalise the day count into a civil date at noon (never near a change), then put the
    // wall-clock time back on that date.
    std::tm noon = toTm(DateComponents{c.year, c.month, c.day, 12, 0, 0}, -1);
    std::mktime(&noon);
    c.year = noon.tm_year + 1900;
    c.month = noon.tm_mon + 1;
    c.day = noon.tm_mday;
    auto result = Calendar::date(c);
    return result ? *result : date.addingSeconds(86400.0 * days);
}

Date Calendar::startOfDay(const Date& date) {
    DateComponents c = components(date);
    c.hour = c.minute = c.second = 0;
    c.fraction = 0;
    auto result = Calendar::date(c);
    return result ? *result : date;
}

int Calendar::daysBetween(const Date& from, const Date& to) {
    DateComponents a = components(from), b = components(to);
    return static_cast<int>(daysFromCivil(b.year, b.month, b.day) - daysFromCivil(a.year, a.month, a.day));
}

} // namespace fnd
