#pragma once

#include "platform/foundation/Date.h"

#include <memory>
#include <string>

namespace svc {
class LocalNotificationCenter;
} // namespace svc

// The daily study reminder: one repeating local notification at the pupil's reminder time.
class NotificationHelper {
public:
    static constexpr const char* kDefaultTime = "20:00";
    static constexpr const char* kAlertBody = "单词每天2分钟，每天开口练听说 — 今天你没练习呢！练个5分钟吧！";

    // Replaces every scheduled notification by the reminder at `time` ("HH:mm"; an unreadable
    // time falls back to "20:00"), first firing today, or tomorrow when isTomorrow is set, and
    // then every day at the same local time. Clears the icon badge.
    static void registerNotification(const std::string& time, bool isTomorrow);
    static void registerNotification(svc::LocalNotificationCenter& center, const std::string& time, bool isTomorrow,
                                     const fnd::Date& now);

    // The first fire date: `time` on the day of `now` (or the next calendar day) in the device's zone.
    static fnd::Date fireDate(const std::string& time, bool isTomorrow, const fnd::Date& now);
};
