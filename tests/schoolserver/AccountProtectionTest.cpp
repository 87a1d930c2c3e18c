// The account actions of the `school-server` executable as a stranger who reaches it sees them: with an SMS
// sender configured (the demo's outbox), no reset or binding goes through without the code texted to the
// phone, and logins are slowed after repeated failures.
#include "ServerProcess.h"

#include "core/request/RequestEnvelope.h"
#include "platform/foundation/Base64.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace account_protection_test {

namespace fs = std::filesystem;
using nlohmann::json;

const char* const kPassword = "Lily2026";
const char* const kPhone = "13800000000";

class AccountProtectionTest : public ::testing::Test {
protected:
    AccountProtectionTest()
    {
        fs::create_directories(data);
        std::ofstream(data / "accounts.json") << R"({"accounts": [{"domainId": "parlora", "userName": "demo",
            "password": "Lily2026", "reply": "{'result':0,'userId':1001,'parentsTelephone':'13800000000'}"}],
            "refused": "{'result':-2}"})";
    }

    void start(bool withSender)
    {
        if (withSender)
            std::ofstream(data / "server.json") << R"({"smsSender": ["/bin/sh", "-c",
                "printf '%s %s\\n' \"$1\" \"$2\" >> sms-outbox.txt", "sms-outbox"]})";
        server = std::make_unique<ServerProcess>(data, log);
    }

    // The reply to a webcall of `action` with `paras`, as any HTTP client can send it.
    json call(const std::string& action, const std::vector<std::string>& paras) const
    {
        std::string text = json({{"action", action}, {"paras", paras}}).dump();
        std::replace(text.begin(), text.end(), '"', '\'');
        httplib::Client client("127.0.0.1", server->port());
        auto reply = client.Get("/webinterface/webcall.action?msg=" +
                                RequestEnvelope::queryValue(fnd::Base64::encode(text)));
        if (!reply)
            return json();
        std::string body = reply->body;
        std::replace(body.begin(), body.end(), '\'', '"');
        return json::parse(body, nullptr, false);
    }
    std::string status(const std::string& action, const std::vector<std::string>& paras) const
    {
        const json reply = call(action, paras);
        return reply.is_object() ? reply.value("status", "") : std::string();
    }
    bool logsIn(const std::string& password) const
    {
        const json reply = call("parloraLogin", {"parlora", "demo", password});
        return reply.is_object() && reply.value("result", -9) == 0;
    }
    // The last code texted to `number`, from the outbox the sender writes.
    std::string textedCode(const std::string& number) const
    {
        std::ifstream in(data / "sms-outbox.txt");
        std::string to, code, last;
        while (in >> to >> code)
            if (to == number)
                last = code;
        return last;
    }
    // Eight threads sending fifty logins each, `paras(thread, guess)`; how many logged in. A count of guesses, not a
    // time: a slow machine sends as many, and the pauses the server sets grow with its own clock.
    int guessFourHundredTimes(const std::function<std::vector<std::string>(int, int)>& paras) const
    {
        std::atomic<int> loggedIn{0};
        std::vector<std::thread> guessers;
        for (int t = 0; t < 8; ++t)
            guessers.emplace_back([&, t] {
                for (int guess = 0; guess < 50; ++guess) {
                    const json reply = call("parloraLogin", paras(t, guess));
                    loggedIn += reply.is_object() && reply.value("result", -9) == 0;
                }
            });
        for (std::thread& guesser : guessers)
            guesser.join();
        return loggedIn.load();
    }
    static std::string otherThan(const std::string& code) { return code == "000000" ? "000001" : "000000"; }
    // The lines of the server's log that end with `ending`.
    std::size_t logLinesEndingWith(const std::string& ending)
    {
        std::istringstream in(testsupport::readFile(log));
        std::size_t count = 0;
        for (std::string line; std::getline(in, line);)
            count += line.size() >= ending.size() && line.compare(line.size() - ending.size(), ending.size(), ending) == 0;
        return count;
    }

    TempDir root;
    const fs::path data = root.path() / "data";
    const fs::path log = root.path() / "server.log";
    std::unique_ptr<ServerProcess> server;
};

// The four requests that took any pupil's account: the phone is public, but the code is no longer in the reply
// and a reset without it fails; the code texted to the phone resets once.
TEST_F(AccountProtectionTest, AResetNeedsTheCodeTextedToTheBoundPhone)
{
    start(true);
    EXPECT_EQ(call("getParentsPhoneByAlias", {"parlora", "demo"}).value("parentsPhone", ""), kPhone);
    const json sent = call("sendSmsVerifyCode", {kPhone});
    EXPECT_EQ(sent.value("status", ""), "success");
    EXPECT_FALSE(sent.contains("code")) << sent.dump();
    const std::string code = textedCode(kPhone);
    ASSERT_EQ(code.size(), 6u) << "the sender texted a code";

    EXPECT_EQ(status("resetPassword", {"parlora", "demo", "Evil1"}), "fail") << "the old road: no code";
    EXPECT_EQ(status("resetPassword", {"parlora", "demo", "Evil1", otherThan(code)}), "fail");
    EXPECT_FALSE(logsIn("Evil1"));
    EXPECT_EQ(status("resetPassword", {"parlora", "demo", "Reset1", code}), "success");
    EXPECT_TRUE(logsIn("Reset1"));
    EXPECT_EQ(status("resetPassword", {"parlora", "demo", "Evil2", code}), "fail") << "a code serves once";
    EXPECT_TRUE(logsIn("Reset1"));
    server->stop();
    EXPECT_EQ(testsupport::readFile(log).find(code), std::string::npos) << "the log never holds a code";
}

TEST_F(AccountProtectionTest, FiveWrongCodesMakeTheCodeVoid)
{
    start(true);
    ASSERT_EQ(status("sendSmsVerifyCode", {kPhone}), "success");
    const std::string code = textedCode(kPhone);
    for (int guess = 0; guess < 5; ++guess)
        EXPECT_EQ(status("resetPassword", {"parlora", "demo", "Evil1", otherThan(code)}), "fail") << guess;
    EXPECT_EQ(status("resetPassword", {"parlora", "demo", "Evil1", code}), "fail") << "void after five tries";
    EXPECT_TRUE(logsIn(kPassword));
    EXPECT_EQ(status("sendSmsVerifyCode", {kPhone}), "fail") << "one new code a minute per number";
}

// Binding takes the account's password and the code texted to the new number.
TEST_F(AccountProtectionTest, BindingNeedsThePasswordAndTheCodeOfTheNewNumber)
{
    start(true);
    const char* const number = "13912345678";
    EXPECT_EQ(status("bindParentsPhone", {"1001", number}), "fail") << "the old road: no password, no code";
    ASSERT_EQ(status("sendSmsVerifyCode", {number}), "success");
    const std::string code = textedCode(number);
    EXPECT_EQ(call("bindParentsPhone", {"1001", number, code, "guess"}).value("errorCode", ""), "4");
    EXPECT_EQ(status("bindParentsPhone", {"1001", number, otherThan(code), kPassword}), "fail");
    EXPECT_EQ(call("getParentsPhoneByAlias", {"parlora", "demo"}).value("parentsPhone", ""), kPhone);
    EXPECT_EQ(status("bindParentsPhone", {"1001", number, code, kPassword}), "success");
    EXPECT_EQ(call("getParentsPhoneByAlias", {"parlora", "demo"}).value("parentsPhone", ""), number);
}

// Without a sender the server keeps the protocol's reply (the code in it, for the device to compare) and says
// at its start that resets are not protected.
TEST_F(AccountProtectionTest, AServerWithoutASenderSaysResetsAreNotProtected)
{
    start(false);
    EXPECT_EQ(call("sendSmsVerifyCode", {kPhone}).value("code", ""), "246810");
    EXPECT_EQ(status("resetPassword", {"parlora", "demo", "Reset1", "246810"}), "success");
    EXPECT_EQ(status("bindParentsPhone", {"1001", "13912345678", "", kPassword}), "fail") << "no code was sent there";
    server->stop();
    EXPECT_NE(testsupport::readFile(log).find("password resets and parent-phone bindings are not protected"),
              std::string::npos)
        << testsupport::readFile(log);
}

// Eight threads guessing one pupil's password four hundred times (7,329 guesses in ten seconds before): only a
// handful are checked, and right after them even the right password is refused until the pause ends.
TEST_F(AccountProtectionTest, GuessingOnePupilsPasswordIsSlowed)
{
    start(true);
    EXPECT_EQ(guessFourHundredTimes([](int t, int guess) {
                  return std::vector<std::string>{"parlora", "demo", "guess" + std::to_string(t) + "-" + std::to_string(guess)};
              }),
              0);
    EXPECT_FALSE(logsIn(kPassword)) << "the account is paused after the guesses";
    server->stop();
    const std::size_t checked = logLinesEndingWith("parloraLogin refused 200");
    EXPECT_LT(checked, 40u) << "guesses whose password was checked";
    EXPECT_GT(logLinesEndingWith("parloraLogin refused unchecked after repeated failures 200"), 0u);
}

// The same from one address over many accounts: the address is slowed too.
TEST_F(AccountProtectionTest, GuessingManyAccountsFromOneAddressIsSlowed)
{
    start(true);
    guessFourHundredTimes([](int t, int guess) {
        return std::vector<std::string>{"parlora", "pupil" + std::to_string(t) + "-" + std::to_string(guess), "123456"};
    });
    server->stop();
    EXPECT_LT(logLinesEndingWith("parloraLogin refused 200"), 60u) << "logins that were checked";
    EXPECT_GT(logLinesEndingWith("parloraLogin refused unchecked after repeated failures 200"), 0u);
}

}  // namespace account_protection_test
