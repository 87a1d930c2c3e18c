/*
 * Checks Calendar and DateFormatter against known instants. Wall times depend on the device's
 * zone, so each test pins one before converting. The calendar tests use zones with daylight saving
 * to tell calendar days from spans of 24 hours, and the formatter tests use UTC so that the
 * expected texts follow directly from the seconds.
 */
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"

#include "PinnedTimeZone.h"

#include <gtest/gtest.h>

#include <string>

namespace calendar_test {

using namespace fnd;

using PinnedZone = test::PinnedTimeZone;

TEST(CalendarTest, ComponentsAndDateAreInverseInTheDeviceZone) {
    PinnedZone zone("Asia/Shanghai");
    // The quarter second is exact in binary and must survive the round trip below.
    Date date{1709280000.25}; // 2024-03-01 08:00:00 UTC = 16:00 in Shanghai
    auto c = Calendar::components(date);
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 1);
    EXPECT_EQ(c.hour, 16);
    // Weekdays count from Sunday as 1, which makes Friday 6.
    EXPECT_EQ(c.weekday, 6); // a Friday
    EXPECT_EQ(Calendar::date(c), date);
}

TEST(CalendarTest, AddingDaysKeepsTheWallTimeAcrossDaylightSavingChanges) {
    PinnedZone zone("America/New_York");
    // 2024-03-09 20:00 EST; the clocks go forward in the night to 10 March.
    auto evening = Calendar::date({2024, 3, 9, 20, 0, 0});
    ASSERT_TRUE(evening);
    Date next = Calendar::addingDays(*evening, 1);
    EXPECT_EQ(DateFormatter::format(next, "yyyy-MM-dd HH:mm"), "2024-03-10 20:00");
    // The night loses an hour, so the same wall time comes 23 hours later. Adding 86400 seconds
    // would give 21:00.
    EXPECT_EQ(next.secondsSince(*evening), 23 * 3600.0);
    // And back in November: a 25-hour day.
    auto autumn = Calendar::date({2024, 11, 2, 20, 0, 0});
    EXPECT_EQ(Calendar::addingDays(*autumn, 1).secondsSince(*autumn), 25 * 3600.0);
    // Month and year ends roll over.
    auto lastDay = Calendar::date({2024, 12, 31, 7, 30, 0});
    EXPECT_EQ(DateFormatter::format(Calendar::addingDays(*lastDay, 1), "yyyy-MM-dd HH:mm"), "2025-01-01 07:30");
}

TEST(CalendarTest, SkippedAndRepeatedWallTimes) {
    PinnedZone zone("America/New_York");
    auto skipped = Calendar::date({2024, 3, 10, 2, 30, 0}); // does not exist: moves to 03:30 EDT
    ASSERT_TRUE(skipped);
    EXPECT_EQ(DateFormatter::format(*skipped, "HH:mm"), "03:30");
    auto repeated = Calendar::date({2024, 11, 3, 1, 30, 0}); // exists twice: the earlier (EDT) one
    ASSERT_TRUE(repeated);
    // This is 05:30 UTC, four hours ahead of 01:30 EDT. The later 01:30, in EST, would be 3600
    // seconds more.
    EXPECT_EQ(repeated->secondsSince1970, 1730611800.0);
}

TEST(CalendarTest, DaysBetweenCountsMidnights) {
    PinnedZone zone("Europe/Berlin");
    auto lateEvening = *Calendar::date({2024, 3, 30, 23, 59, 0});
    auto earlyMorning = *Calendar::date({2024, 3, 31, 0, 1, 0});
    // Two minutes apart, but one midnight lies between them.
    EXPECT_EQ(Calendar::daysBetween(lateEvening, earlyMorning), 1);
    EXPECT_EQ(Calendar::daysBetween(earlyMorning, lateEvening), -1);
    // The clocks go forward on 31 March, so these two days' midnights are 719 hours apart.
    // Dividing by 24 and cutting off would give 29.
    EXPECT_EQ(Calendar::daysBetween(earlyMorning, *Calendar::date({2024, 4, 30, 12, 0, 0})), 30);
    EXPECT_EQ(DateFormatter::format(Calendar::startOfDay(earlyMorning), "yyyy-MM-dd HH:mm:ss"), "2024-03-31 00:00:00");
}

TEST(DateFormatterTest, FormatsTwelveAndTwentyFourHourClocks) {
    PinnedZone zone("UTC");
    Date date{1709305500}; // 2024-03-01 15:05:00 UTC
    EXPECT_EQ(DateFormatter::format(date, "yyyy-MM-dd hh:mm"), "2024-03-01 03:05");
    EXPECT_EQ(DateFormatter::format(date, "yyyy-MM-dd HH:mm:ss"), "2024-03-01 15:05:00");
    // Single letters are not padded: 2024, 3, 1, 15, 5 and 0 run together.
    EXPECT_EQ(DateFormatter::format(date, "yyyyMdHms"), "2024311550");
    EXPECT_EQ(DateFormatter::format(Date{1709251200}, "hh"), "12"); // midnight
}

TEST(DateFormatterTest, ParsesLenientPaddingAndRefusesBadTexts) {
    PinnedZone zone("UTC");
    EXPECT_EQ(DateFormatter::parse("2024-3-1 20:00", "yyyy-MM-dd HH:mm"), Date{1709323200});
    EXPECT_EQ(DateFormatter::parse("2024-03-01 20:00", "yyyy-MM-dd HH:mm"), Date{1709323200});
    // In order: an hour out of range, a day February lacks, trailing text, a missing time, empty
    // text and letters for digits.
    for (const char* bad : {"2024-03-01 25:00", "2024-02-30 10:00", "2024-03-01 20:00x", "2024-03-01", "", "ab:cd"})
        EXPECT_FALSE(DateFormatter::parse(bad, "yyyy-MM-dd HH:mm")) << bad;
    EXPECT_TRUE(DateFormatter::parse("20:00", "HH:mm"));
    EXPECT_FALSE(DateFormatter::parse("2000", "HH:mm"));
}

}  // namespace calendar_test
