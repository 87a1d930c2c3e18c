/*
 * Works out when the daily reminder first fires and checks what registering it leaves behind in
 * the notification center, its badge and its file. The first group of tests calls fireDate with a
 * fixed "now"; the last goes through registerNotification, which has to arrive at the same kind of
 * date.
 */
#include "core/NotificationHelper.h"
#include "core/support/AppEnvironment.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/services/RecordingDeliverer.h"

#include <gtest/gtest.h>

namespace notification_helper_test {

using svc::LocalNotification;
using svc::LocalNotificationCenter;
using svc::test::RecordingDeliverer;

// The environment is built with the New York zone, so local() and text() speak that zone's wall
// time, daylight saving included.
class NotificationHelperTest : public ::testing::Test {
protected:
    NotificationHelperTest() : env("America/New_York") {}

    // The result is dereferenced unchecked, so pass fields that form a real date.
    fnd::Date local(int y, int m, int d, int h, int min) { return *fnd::Calendar::date({y, m, d, h, min, 0}); }
    std::string text(const fnd::Date& date) { return fnd::DateFormatter::format(date, "yyyy-MM-dd HH:mm"); }
    std::filesystem::path scheduleFile() { return env.home() / "LocalNotifications.json"; }

    AppEnvironment env;
};

TEST_F(NotificationHelperTest, FirstFireDateTodayOrTomorrow) {
    // The flag alone picks the day: true gives tomorrow, false gives today even when the time has
    // passed, as with 07:05 asked for at 10:00.
    EXPECT_EQ(text(NotificationHelper::fireDate("20:00", true, local(2024, 6, 1, 21, 0))), "2024-06-02 20:00");
    EXPECT_EQ(text(NotificationHelper::fireDate("20:00", false, local(2024, 6, 1, 10, 0))), "2024-06-01 20:00");
    EXPECT_EQ(text(NotificationHelper::fireDate("7:05", false, local(2024, 6, 1, 10, 0))), "2024-06-01 07:05");
    // Text that is no valid hour and minute falls back to 20:00 and still follows the flag.
    for (const char* bad : {"", "25:00", "soon", "20-00"})
        EXPECT_EQ(text(NotificationHelper::fireDate(bad, false, local(2024, 6, 1, 10, 0))), "2024-06-01 20:00") << bad;
}

TEST_F(NotificationHelperTest, TomorrowIsOneCalendarDayAcrossADaylightSavingChange) {
    // 9 March 2024 ends with the clocks going forward: the next day has 23 hours.
    auto fire = NotificationHelper::fireDate("20:00", true, local(2024, 3, 9, 21, 0));
    EXPECT_EQ(text(fire), "2024-03-10 20:00");
    // Adding a flat 24 hours to 20:00 would give 21:00 on the 10th.
    EXPECT_EQ(fire.secondsSince(local(2024, 3, 9, 20, 0)), 23 * 3600.0);
    // And on the way back in November: 25 hours.
    auto autumn = NotificationHelper::fireDate("20:00", true, local(2024, 11, 2, 21, 0));
    // Here a flat 24 hours from 20:00 would give 19:00.
    EXPECT_EQ(text(autumn), "2024-11-03 20:00");
}

TEST_F(NotificationHelperTest, RegisteringReplacesTheScheduleAndClearsTheBadge) {
    LocalNotificationCenter center(scheduleFile());
    auto deliverer = std::make_shared<RecordingDeliverer>();
    center.setDeliverer(deliverer);
    center.setApplicationIconBadgeNumber(3);

    // Two registrations on one center: the second has to remove the first, leaving a single entry
    // at 18:30 the next day.
    NotificationHelper::registerNotification(center, "20:00", true, local(2024, 6, 1, 9, 0));
    NotificationHelper::registerNotification(center, "18:30", true, local(2024, 6, 1, 9, 0));

    auto scheduled = center.scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(text(scheduled[0].fireDate), "2024-06-02 18:30");
    EXPECT_EQ(scheduled[0].repeatInterval, LocalNotification::Repeat::Daily);
    EXPECT_EQ(scheduled[0].applicationIconBadgeNumber, 1);
    EXPECT_EQ(scheduled[0].soundName, "default");
    EXPECT_EQ(scheduled[0].alertBody, NotificationHelper::kAlertBody);
    EXPECT_EQ(center.applicationIconBadgeNumber(), 0);
    // The 3 is the badge set above; each registration then delivers 1 followed by 0.
    EXPECT_EQ(deliverer->badges, (std::vector<int>{3, 1, 0, 1, 0}));
    EXPECT_EQ(center.allowedTypes(), LocalNotificationCenter::Badge | LocalNotificationCenter::Sound |
                                         LocalNotificationCenter::Alert);

    // The schedule survives a restart.
    ASSERT_TRUE(center.synchronize());
    LocalNotificationCenter restarted(scheduleFile());
    EXPECT_EQ(restarted.scheduledLocalNotifications(), scheduled);
}

}  // namespace notification_helper_test
