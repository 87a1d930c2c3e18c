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

// The pause grows with the failures, a request told to wait counts as one, and the wait told is the wait left, for
// each request that checks the password.
TEST_F(PasswordBrakeTest, EveryBrakedRequestLengthensThePause)
{
    for (int failure = 1; failure <= PasswordBrake::kFreeFailures + 3; ++failure) {
        EXPECT_EQ(login("guess").value("result", 0), -2) << failure;
        if (failure > PasswordBrake::kFreeFailures && failure < PasswordBrake::kFreeFailures + 3)
            now += std::chrono::seconds(5);  // past the pause, so the next one is checked
    }
    // The eighth failure paused the account for 2^2 seconds; the braked login is the ninth (2^3), the braked
    // password change the tenth (2^4).
    EXPECT_EQ(login("Lucy2026").value("retryAfter", 0), 8);
    EXPECT_EQ(call("modifyPassword", {"parlora", "lucy", "Lucy2026", "1001", "Lucy2027"}).value("retryAfter", 0), 16);
    now += std::chrono::seconds(15);
    EXPECT_EQ(login("Lucy2026").value("retryAfter", 0), 32) << "one second early";
    now += std::chrono::seconds(32);
    EXPECT_EQ(login("Lucy2026").value("result", -9), 0);
}

// The parent's phone proves the account: a reset ends the count at once (the new password was refused for
// minutes before).
TEST_F(PasswordBrakeTest, AResetEndsTheAccountsCount)
{
    for (int failure = 0; failure < 12; ++failure)
        login("guess");
    ASSERT_EQ(login("Lucy2026").value("result", 0), -4);
    const json sent = call("sendSmsVerifyCode", {"13800000000", "parlora", "lucy"});
    ASSERT_EQ(sent.value("status", ""), "success");
    ASSERT_EQ(call("resetPassword",
                   {"parlora", "lucy", "Reset2026", schoolserver::AccountSite::kDemoCode, sent.value("token", "")})
                  .value("status", ""),
              "success");
    EXPECT_EQ(login("Reset2026").value("result", -9), 0);
}

// A full code table takes a newcomer in place of the oldest code (a flood of numbers refused every parent for
// ten minutes before); the other codes stay good, each for the request it was issued to.
TEST(SmsCodesTest, AFullTableDropsTheOldestCodeForANewcomer)
{
    std::chrono::steady_clock::time_point now{};
    schoolserver::SmsCodes codes([&] { return now; });
    std::vector<std::string> tokens;
    for (std::size_t n = 0; n < schoolserver::SmsCodes::kMaxNumbers; ++n) {
        tokens.push_back(codes.issue("139" + std::to_string(10000000 + n), "111111"));
        ASSERT_FALSE(tokens.back().empty());
        now += std::chrono::milliseconds(1);
    }
    const std::string parent = codes.issue("13800000000", "222222");
    EXPECT_FALSE(parent.empty()) << "the parent who asks gets a code";
    using Verdict = schoolserver::SmsCodes::Verdict;
    EXPECT_EQ(codes.check("13910000000", "111111", tokens[0]), Verdict::NoCode) << "the oldest went";
    EXPECT_EQ(codes.check("13910000001", "111111", tokens[0]), Verdict::NoCode) << "another request's token";
    EXPECT_EQ(codes.check("13910000001", "111111", tokens[1]), Verdict::Accepted);
    EXPECT_EQ(codes.check("13800000000", "222222", parent), Verdict::Accepted);
}

// Two requests for one number hold a code each: the wrong tries on one never touch the other.
TEST(SmsCodesTest, EachCodeServesTheRequestThatAskedForIt)
{
    schoolserver::SmsCodes codes;
    using Verdict = schoolserver::SmsCodes::Verdict;
    const std::string stranger = codes.issue("13800000000", "333333");
    const std::string parent = codes.issue("13800000000", "444444");
    for (int guess = 1; guess < schoolserver::SmsCodes::kTries; ++guess)
        EXPECT_EQ(codes.check("13800000000", "444444", stranger), Verdict::Wrong);
    EXPECT_EQ(codes.check("13800000000", "444444", stranger), Verdict::Void);
    EXPECT_EQ(codes.check("13800000000", "444444", parent), Verdict::Accepted);
}

}  // namespace
