/*
 * Checks page events at both ends: the desktop implementation turns them into debug log lines, and
 * the installed implementation is the one that receives them. The first test reads the log through
 * a scoped capture, which takes over the log's sink and level for its lifetime. The second swaps
 * in a recorder and has to hand the previous implementation back, since the installed one is
 * shared state that outlives the test.
 */
#include "platform/foundation/Log.h"
#include "platform/services/Analytics.h"
#include "platform/services/DesktopAnalytics.h"
#include "support/RecordingAnalytics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace analytics_test {

struct CapturedLog {
    CapturedLog() : previous(fnd::Log::level())
    {
        fnd::Log::setLevel(fnd::Log::Level::Debug);
        // Each line is kept as "<level> <tag>: <message>". The closure holds this, so the sink
        // must be gone before the object is.
        fnd::Log::setSink([this](fnd::Log::Level level, std::string_view tag, std::string_view message) {
            lines.push_back(std::string(fnd::Log::levelName(level)) + " " + std::string(tag) + ": " +
                            std::string(message));
        });
    }
    ~CapturedLog()
    {
        fnd::Log::setSink({});
        fnd::Log::setLevel(previous);
    }
    fnd::Log::Level previous;
    std::vector<std::string> lines;
};

TEST(AnalyticsTest, DesktopAnalyticsWritesPageEventsToTheDebugLog)
{
    CapturedLog log;
    services::DesktopAnalytics analytics;
    analytics.beginLogPage("ExerciseViewController");
    analytics.endLogPage("ExerciseViewController");
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("Analytics: page begin ExerciseViewController"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[1].find("Analytics: page end ExerciseViewController"), std::string::npos) << log.lines[1];
    // rfind from position 0 can match only at the start, so the line must begin with the level's
    // name.
    EXPECT_EQ(log.lines[0].rfind(std::string(fnd::Log::levelName(fnd::Log::Level::Debug)), 0), 0u);
}

TEST(AnalyticsTest, InstalledAnalyticsReceiveEventsUntilThePreviousOneIsPutBack)
{
    auto recording = std::make_shared<services::RecordingAnalytics>();
    auto previous = services::Analytics::install(recording);
    ASSERT_NE(previous, nullptr);
    // install returns the implementation that was in place, here the recorder, even when null
    // changes nothing.
    EXPECT_EQ(services::Analytics::install(nullptr), recording) << "null leaves the installed one in place";

    services::Analytics::current().beginLogPage("A");
    services::Analytics::current().endLogPage("A");
    EXPECT_EQ(recording->events, (std::vector<std::string>{"begin A", "end A"}));

    EXPECT_EQ(services::Analytics::install(previous), recording);
    services::Analytics::current().beginLogPage("B");
    EXPECT_EQ(recording->events.size(), 2u);
}

}  // namespace analytics_test
