/*
 * Checks that messages below the threshold never reach the sink. The fixture collects the lines
 * that pass, and resets sink and level afterwards because both are shared by the whole process.
 */
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fnd {
namespace log_test {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::setSink([this](Log::Level level, std::string_view tag, std::string_view message) {
            // The views are copied into a string, as they need not outlive the call.
            lines.push_back(std::string(Log::levelName(level)) + " " + std::string(tag) + ": " + std::string(message));
        });
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it has to go before the fixture is destroyed.
        Log::setSink({});
        Log::setLevel(Log::Level::Info);
    }

    std::vector<std::string> lines;
};

TEST_F(LogTest, MessagesBelowTheLevelAreDropped)
{
    struct Case {
        Log::Level threshold;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {Log::Level::Debug, {"DEBUG net: d", "INFO net: i", "WARNING net: w", "ERROR net: e"}},
        {Log::Level::Warning, {"WARNING net: w", "ERROR net: e"}},
        {Log::Level::Off, {}},
    };
    for (const auto& c : cases) {
        lines.clear();
        Log::setLevel(c.threshold);
        Log::debug("net", "d");
        Log::info("net", "i");
        Log::warning("net", "w");
        Log::error("net", "e");
        EXPECT_EQ(lines, c.expected) << Log::levelName(c.threshold);
    }
}

}  // namespace log_test
}  // namespace fnd
