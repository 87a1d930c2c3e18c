/*
 * Schedules the daily reminder: it turns a clock time into a date on the current day, cancels what
 * was scheduled, resets the badge and hands the center one repeating notification. The short
 * overload passes the shared center and the application's clock to the full one.
 */
#include "core/NotificationHelper.h"

#include "core/AppClock.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/services/LocalNotificationCenter.h"

namespace {

std::optional<fnd::Date> onDayOf(const fnd::Date& now, const std::string& time) {
    auto day = fnd::Calendar::components(now);
    auto text = std::to_string(day.year) + "-" + std::to_string(day.month) + "-" + std::to_string(day.day) + " " + time;
    return fnd::DateFormatter::parse(text, "yyyy-MM-dd HH:mm");
}

} // namespace

fnd::Date NotificationHelper::fireDate(const std::string& time, bool isTomorrow, const fnd::Date& now) {
    auto date = onDayOf(now, time);
    // An unreadable time gives no date, so the default is parsed instead; the dereference below
    // relies on kDefaultTime being readable.
    if (!date) date = onDayOf(now, kDefaultTime);
    return isTomorrow ? fnd::Calendar::addingDays(*date, 1) : *date;
}

void NotificationHelper::registerNotification(const std::string& time, bool isTomorrow) {
    registerNotification(*svc::LocalNotificationCenter::shared(), time, isTomorrow, AppClock::now());
}

void NotificationHelper::registerNotification(svc::LocalNotificationCenter& center, const std::string& time,
                                              bool isTomorrow, const fnd::Date& now) {
    // Cancelling first keeps repeated calls from piling up reminders that would each fire daily.
    center.cancelAllLocalNotifications();
    // Passing through 1 makes the following 0 a real change even when the badge already was 0.
    center.setApplicationIconBadgeNumber(1);
    center.setApplicationIconBadgeNumber(0);
    using Center = svc::LocalNotificationCenter;
    if (center.allowedTypes() == Center::None)
        center.registerUserNotificationSettings(Center::Badge | Center::Sound | Center::Alert);
    svc::LocalNotification reminder;
    reminder.fireDate = fireDate(time, isTomorrow, now);
    reminder.repeatInterval = svc::LocalNotification::Repeat::Daily;
    reminder.alertBody = kAlertBody;
    reminder.soundName = "default";
    reminder.applicationIconBadgeNumber = 1;
    center.scheduleLocalNotification(reminder);
}
