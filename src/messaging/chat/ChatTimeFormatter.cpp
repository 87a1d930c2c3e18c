/*
 * Words a message's time by how many calendar days it lies before now.
 */
#include "messaging/chat/ChatTimeFormatter.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"

std::string ChatTimeFormatter::formatMilliseconds(std::int64_t messageMilliseconds, double nowSeconds)
{
    const fnd::Date message{static_cast<double>(messageMilliseconds) / 1000.0};
    // Counts dates, not spans of 24 hours: a message of 23:59 read at 00:01 is already
    // yesterday's.
    const int days = fnd::Calendar::daysBetween(message, fnd::Date{nowSeconds});
    if (days == 0) return fnd::DateFormatter::format(message, "HH:mm");
    if (days == 1) return "昨天 " + fnd::DateFormatter::format(message, "HH:mm");
    return fnd::DateFormatter::format(message, "yyyy-MM-dd HH:mm");
}

std::string ChatTimeFormatter::format(std::int64_t messageMilliseconds)
{
    return formatMilliseconds(messageMilliseconds, fnd::Date::now(*fnd::RunLoop::main()->clock()).secondsSince1970);
}
