#pragma once

#include <cstdint>
#include <string>

// The text of a chat's time row: the clock time ("HH:mm") for a message of today, "昨天 HH:mm" for one of
// yesterday, the date and time ("yyyy-MM-dd HH:mm") before. Days are the process time zone's.
class ChatTimeFormatter {
public:
    static std::string formatMilliseconds(std::int64_t messageMilliseconds, double nowSeconds);
    // The same against now on the main loop's clock.
    static std::string format(std::int64_t messageMilliseconds);
};
