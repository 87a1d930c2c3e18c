/*
 * Splits seconds into clock fields, rounding each quotient down before its modulo and padding it
 * to two digits.
 */
#include "exams/views/YCTimeInterval.h"

#include <cmath>
#include <cstdio>

namespace {

// Floor drops fractions, so 59.9 stays 59 and does not show as 60.
long long wholeOf(double value) { return static_cast<long long>(std::floor(value)); }

std::string twoDigits(long long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}

} // namespace

std::string YCTimeInterval::hourMinuteSecondWhitTimeInterval(double seconds)
{
    // 3725 seconds give 1, 62 % 60 = 2 and 5: "01:02:05".
    return twoDigits(wholeOf(seconds / 3600) % 100) + ":" + twoDigits(wholeOf(seconds / 60) % 60) + ":" +
           twoDigits(wholeOf(seconds) % 60);
}

std::string YCTimeInterval::minuteSecondWhitTimeInterval(double seconds)
{
    return twoDigits(wholeOf(seconds / 60)) + ":" + twoDigits(wholeOf(seconds) % 60);
}

std::string YCTimeInterval::secondWhitTimeInterval(double seconds) { return twoDigits(wholeOf(seconds) % 60); }
