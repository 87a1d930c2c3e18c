#pragma once

#include <string>

// Seconds as clock texts; each field is the floor of its quotient.
class YCTimeInterval {
public:
    // "hh:mm:ss" with the hours taken modulo 100.
    static std::string hourMinuteSecondWhitTimeInterval(double seconds);
    // "mm:ss" with the minutes not reduced (62 minutes print as 62).
    static std::string minuteSecondWhitTimeInterval(double seconds);
    // "ss".
    static std::string secondWhitTimeInterval(double seconds);
};
