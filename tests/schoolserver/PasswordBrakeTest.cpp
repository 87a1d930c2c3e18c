// The password brake and the code table over time, on the site's own clock: a client against the server
// sends a trickle of wrong passwords over hours, a reset, a flood of numbers.
#include "SiteFixture.h"
#include "schoolserver/AccountSite.h"
#include "schoolserver/PasswordBrake.h"
#include "schoolserver/SmsCodes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using schoolserver::PasswordBrake;

class PasswordBrakeTest : public SiteFixture {
protected:
    PasswordBrakeTest()
    {
        fs::create_directories(data);
        std::ofstream(data / "accounts.json") << R"({"accounts": [{"domainId": "parlora", "userName": "lucy",
            "password": "Lucy2026", "reply": "{'result':0,'userId':1001,'parentsTelephone':'13800000000'}"}],
            "refused": "{'result':-2}"})";
        site.setClock([this] { return now; });
        start();
    }

    json call(const std::string& action, const std::vector<std::string>& paras)
    {
        std::string body = webcall(action, paras);
        std::replace(body.begin(), body.end(), '\'', '"');
        return json::parse(body, nullptr, false);
    }
    json login(const std::string& password) { return call("parloraLogin", {"parlora", "lucy", password}); }

    std::chrono::steady_clock::time_point now{};
};

// One wrong login every quarter of an hour, for ten hours (it kept the pupil out for good before): the pupil is
// told to wait, never that the password is wrong, and the wait never passes the longest pause.
TEST_F(PasswordBrakeTest, ATrickleOfWrongPasswordsNeverKeepsThePupilOut)
{
    for (int round = 0; round < 40; ++round) {
        now += std::chrono::minutes(15);
        login("guess" + std::to_string(round));
    }
    const json braked = login("Lucy2026");
    EXPECT_EQ(braked.value("result", 0), -4) << braked.dump();
    const int wait = braked.value("retryAfter", 0);
    EXPECT_GE(wait, 1);
    EXPECT_LE(wait, PasswordBrake::kLongestPause.count());
    now += std::chrono::seconds(wait);
    EXPECT_EQ(login("Lucy2026").value("result", -9), 0) << "in after the wait the reply named";
}

// The pause grows with the failures, and each second of it answers the wait left, for each request that checks
// the password.
TEST_F(PasswordBrakeTest, TheWaitToldIsTheWaitLeft)
{
    for (int failure = 1; failure <= PasswordBrake::kFreeFailures + 3; ++failure) {
        EXPECT_EQ(login("guess").value("result", 0), -2) << failure;
        if (failure > PasswordBrake::kFreeFailures && failure < PasswordBrake::kFreeFailures + 3)
            now += std::chrono::seconds(5);  // past the pause, so the next one is checked
    }
    // The eighth failure paused the account for 2^2 seconds.
    for (int left = 4; left > 0; --left) {
        EXPECT_EQ(login("Lucy2026").value("retryAfter", 0), left);
        EXPECT_EQ(call("modifyPassword", {"parlora", "lucy", "Lucy2026", "1001", "Lucy2027"}).value("retryAfter", 0), left);
        now += std::chrono::seconds(1);
    }
    EXPECT_EQ(login("Lucy2026").value("result", -9), 0);
}

// The parent's phone proves the account: a reset ends the count at once (the new password was refused for
// minutes before).
TEST_F(PasswordBrakeTest, AResetEndsTheAccountsCount)
{
    for (int failure = 0; failure < 12; ++failure)
        login("guess");
    ASSERT_EQ(login("Lucy2026").value("result", 0), -4);
    ASSERT_EQ(call("sendSmsVerifyCode", {"13800000000"}).value("status", ""), "success");
    ASSERT_EQ(call("resetPassword", {"parlora", "lucy", "Reset2026", schoolserver::AccountSite::kDemoCode})
                  .value("status", ""),
              "success");
    EXPECT_EQ(login("Reset2026").value("result", -9), 0);
}

// A full code table takes a newcomer in place of the oldest code (a flood of numbers refused every parent for
// ten minutes before); the other codes stay good.
TEST(SmsCodesTest, AFullTableDropsTheOldestCodeForANewcomer)
{
    std::chrono::steady_clock::time_point now{};
    schoolserver::SmsCodes codes([&] { return now; });
    for (std::size_t n = 0; n < schoolserver::SmsCodes::kMaxNumbers; ++n) {
        ASSERT_TRUE(codes.issue("139" + std::to_string(10000000 + n), "111111"));
        now += std::chrono::milliseconds(1);
    }
    EXPECT_TRUE(codes.issue("13800000000", "222222")) << "the parent who asks gets a code";
    EXPECT_EQ(codes.check("13910000000", "111111"), schoolserver::SmsCodes::Verdict::NoCode) << "the oldest went";
    EXPECT_EQ(codes.check("13910000001", "111111"), schoolserver::SmsCodes::Verdict::Accepted);
    EXPECT_EQ(codes.check("13800000000", "222222"), schoolserver::SmsCodes::Verdict::Accepted);
}

}  // namespace
