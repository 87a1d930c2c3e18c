/*
 * Tests a notification centre that keeps its schedule, badge number and allowed types in one JSON
 * file and hands due notifications to a deliverer. Each test has a file in a folder of its own;
 * building another centre on the same path shows what really reached the file. Time comes from the
 * date given to deliverDue or, once startDelivery has tied the centre to a loop, from the virtual
 * clock. The time zone is pinned, so local times and the change of clocks do not depend on the
 * machine.
 */
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/services/LocalNotificationCenter.h"

#include "platform/foundation/PinnedTimeZone.h"
#include "platform/foundation/VirtualMainLoop.h"
#include "platform/services/RecordingDeliverer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <unistd.h>

namespace svc {
namespace local_notification_center_test {

using test::RecordingDeliverer;

// Text outside ASCII, so the restart test also takes multi-byte characters through the file.
constexpr const char* kBody = "该练习英语啦";

// A centre on a schedule file of its own, New York's zone (it changes its clocks) and a main
// loop on a virtual clock.
class LocalNotificationCenterTest : public ::testing::Test {
protected:
    // Takes the result without a check, so the arguments must form a real date. Months count from
    // 1, and the time is read in the pinned zone.
    fnd::Date local(int y, int m, int d, int h, int min) { return *fnd::Calendar::date({y, m, d, h, min, 0}); }
    std::string text(const fnd::Date& date) { return fnd::DateFormatter::format(date, "yyyy-MM-dd HH:mm"); }
    std::filesystem::path scheduleFile() const { return folder.path() / "LocalNotifications.json"; }

    LocalNotification daily(const fnd::Date& fireDate) const
    {
        LocalNotification reminder;
        reminder.fireDate = fireDate;
        reminder.repeatInterval = LocalNotification::Repeat::Daily;
        reminder.alertBody = kBody;
        reminder.soundName = "default";
        reminder.applicationIconBadgeNumber = 1;
        return reminder;
    }

    TempDir folder{"parlora-notifications"};
    fnd::test::PinnedTimeZone zone{"America/New_York"};
    fnd::test::VirtualMainLoop main;
};

TEST_F(LocalNotificationCenterTest, ScheduleBadgeAndPermissionSurviveARestart)
{
    {
        // The centre is destroyed at the end of this block without a synchronize(), so its
        // destruction must leave the file complete for the next one.
        LocalNotificationCenter center(scheduleFile());
        center.scheduleLocalNotification(daily(local(2024, 6, 2, 18, 30)));
        center.setApplicationIconBadgeNumber(4);
        center.registerUserNotificationSettings(LocalNotificationCenter::Badge | LocalNotificationCenter::Alert);
    }
    LocalNotificationCenter restarted(scheduleFile());
    EXPECT_EQ(restarted.scheduledLocalNotifications(), std::vector<LocalNotification>{daily(local(2024, 6, 2, 18, 30))});
    EXPECT_EQ(restarted.applicationIconBadgeNumber(), 4);
    EXPECT_EQ(restarted.allowedTypes(), LocalNotificationCenter::Badge | LocalNotificationCenter::Alert);

    // Content that does not parse gives an empty schedule and no permissions, not an exception.
    std::ofstream(scheduleFile(), std::ios::trunc) << "{not json";
    LocalNotificationCenter unreadable(scheduleFile());
    EXPECT_TRUE(unreadable.scheduledLocalNotifications().empty());
    EXPECT_EQ(unreadable.allowedTypes(), LocalNotificationCenter::None);
}

// The schedule is written in the background: a change is read back at once, and one that changes nothing (the
// badge and permission set again at every launch, an empty schedule cancelled) writes nothing (a write makes a new
// file, so its inode tells).
TEST_F(LocalNotificationCenterTest, AChangeIsReadAtOnceAndOneThatChangesNothingWritesNothing)
{
    LocalNotificationCenter center(scheduleFile());
    const auto inode = [&] {
        struct stat status {};
        // 0 stands for a file that is not there, so the check for a nonzero first inode also
        // proves that the file was written.
        return ::stat(scheduleFile().c_str(), &status) == 0 ? status.st_ino : ino_t{0};
    };
    center.setApplicationIconBadgeNumber(2);
    center.registerUserNotificationSettings(LocalNotificationCenter::Badge);
    EXPECT_EQ(center.applicationIconBadgeNumber(), 2);
    // Waits for the background write; without it the inode could be read before the file is in
    // place.
    ASSERT_TRUE(center.synchronize());
    const ino_t first = inode();
    ASSERT_NE(first, ino_t{0});
    center.setApplicationIconBadgeNumber(2);
    center.registerUserNotificationSettings(LocalNotificationCenter::Badge);
    center.cancelAllLocalNotifications();
    ASSERT_TRUE(center.synchronize());
    EXPECT_EQ(inode(), first) << "rewritten without a change";
    // The counter-check: a real change does give a new inode, so the equal one above means that
    // nothing was written.
    center.setApplicationIconBadgeNumber(3);
    EXPECT_EQ(center.applicationIconBadgeNumber(), 3);
    ASSERT_TRUE(center.synchronize());
    EXPECT_NE(inode(), first);
    EXPECT_EQ(LocalNotificationCenter(scheduleFile()).applicationIconBadgeNumber(), 3);
}

TEST_F(LocalNotificationCenterTest, SchedulesOfTheWrongShapeReadAsDefaultsWithoutThrowing)
{
    // In turn: fields of the wrong type, numbers far outside the range of int, list entries that
    // are broken or no objects at all, and arrays nested 100000 deep, which put a heavy load on
    // any code that walks them recursively.
    const std::vector<std::string> files{
        R"({"badge": "seven", "allowedTypes": [], "scheduled": {"a": 1}})",
        R"({"badge": 1e300, "allowedTypes": -1e300, "scheduled": 5})",
        R"({"scheduled": [{"fireDate": "soon", "badge": "x", "alertBody": 3, "repeat": {}}, 7]})",
        R"({"scheduled": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
    };
    for (const auto& content : files) {
        std::ofstream(scheduleFile(), std::ios::trunc) << content;
        // The optional lets the centre be built inside the no-throw check and still be used after
        // it.
        std::optional<LocalNotificationCenter> center;
        // Shortened because the last file has over 200000 characters, which would flood a failure
        // message.
        ASSERT_NO_THROW(center.emplace(scheduleFile())) << content.substr(0, 60);
        for (const auto& notification : center->scheduledLocalNotifications()) {
            EXPECT_EQ(notification.applicationIconBadgeNumber, 0);
            EXPECT_EQ(notification.alertBody, "");
        }
        const int badge = center->applicationIconBadgeNumber();
        // "seven" is no number and reads as 0. 1e300 does not fit an int; it may read as 0 or be
        // held at the largest int, but no arbitrary value may come out.
        EXPECT_TRUE(badge == 0 || badge == std::numeric_limits<int>::max()) << badge;
    }
}

TEST_F(LocalNotificationCenterTest, DailyNotificationFiresAtTheSameLocalTimeAcrossTheChange)
{
    LocalNotificationCenter center(scheduleFile());
    auto deliverer = std::make_shared<RecordingDeliverer>();
    center.setDeliverer(deliverer);
    // 9 March 2024 ends with the clocks going forward: the next day has 23 hours.
    center.scheduleLocalNotification(daily(local(2024, 3, 9, 20, 0)));

    // One minute early nothing is due; at the exact minute it is.
    EXPECT_EQ(center.deliverDue(local(2024, 3, 9, 19, 59)), 0);
    EXPECT_EQ(center.deliverDue(local(2024, 3, 9, 20, 0)), 1);
    // Only 23 hours lie between these two evenings. Adding 24 hours would give 21:00, so the next
    // date has to be found by the calendar.
    EXPECT_EQ(text(center.scheduledLocalNotifications().at(0).fireDate), "2024-03-10 20:00");
    EXPECT_EQ(center.deliverDue(local(2024, 3, 10, 20, 1)), 1);
    // Delivered at 20:01, yet the next one is at 20:00: it follows from the planned time, so
    // lateness does not add up.
    EXPECT_EQ(text(center.scheduledLocalNotifications().at(0).fireDate), "2024-03-11 20:00");
    EXPECT_EQ(deliverer->presented.size(), 2u);
    // Still 1 after two deliveries: the notification's number replaces the badge and is not added
    // to it.
    EXPECT_EQ(center.applicationIconBadgeNumber(), 1);

    center.cancelAllLocalNotifications();
    EXPECT_TRUE(LocalNotificationCenter(scheduleFile()).scheduledLocalNotifications().empty());
}

TEST_F(LocalNotificationCenterTest, OneShotNotificationIsRemovedOnceDelivered)
{
    LocalNotificationCenter center(scheduleFile());
    LocalNotification once;
    once.fireDate = local(2024, 6, 1, 8, 0);
    once.applicationIconBadgeNumber = 2;
    center.scheduleLocalNotification(once);
    // A full day late it is still delivered, and it counts once.
    EXPECT_EQ(center.deliverDue(local(2024, 6, 2, 8, 0)), 1); // no deliverer: still taken off
    EXPECT_TRUE(center.scheduledLocalNotifications().empty());
    EXPECT_EQ(center.applicationIconBadgeNumber(), 2);
}

TEST_F(LocalNotificationCenterTest, DeliveryFollowsTheMainLoopClock)
{
    LocalNotificationCenter center(scheduleFile());
    auto deliverer = std::make_shared<RecordingDeliverer>();
    center.setDeliverer(deliverer);
    // Set before delivery starts, so the centre's first look at the clock already sees 19:00.
    main.clock->setNow(local(2024, 6, 1, 19, 0).secondsSince1970);
    center.scheduleLocalNotification(daily(local(2024, 6, 1, 20, 0)));
    center.startDelivery(main.loop, fnd::seconds(60));

    // Brings the clock to 19:59, one check short of the fire date; the next minute reaches 20:00.
    main.loop->advance(fnd::seconds(59 * 60));
    EXPECT_TRUE(deliverer->presented.empty());
    main.loop->advance(fnd::seconds(60));
    ASSERT_EQ(deliverer->presented.size(), 1u);
    EXPECT_EQ(deliverer->presented[0].alertBody, kBody);
    EXPECT_EQ(deliverer->badges, std::vector<int>{1});
    main.loop->advance(fnd::seconds(24 * 3600));
    EXPECT_EQ(deliverer->presented.size(), 2u);

    center.stopDelivery();
    // Two more evenings pass, which would have made four deliveries had the checks gone on.
    main.loop->advance(fnd::seconds(48 * 3600));
    EXPECT_EQ(deliverer->presented.size(), 2u);
}

}  // namespace local_notification_center_test
} // namespace svc
