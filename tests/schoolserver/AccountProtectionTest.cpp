// The account actions of the `school-server` executable as a stranger who reaches it sees them: with an SMS
// sender configured (the demo's outbox), no reset or binding goes through without the code texted to the
// phone, every request that checks a password is slowed after repeated failures of its account (and of that
// account only: every client comes from 127.0.0.1 here, as from a school's router), and texts are bounded.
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
#include <iterator>
#include <map>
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

    // `script`: the sender's shell command, given the number and the code as $1 and $2.
    void start(bool withSender, const std::string& script = R"(printf '%s %s\n' "$1" "$2" >> sms-outbox.txt)")
    {
        if (withSender)
            std::ofstream(data / "server.json") << json({{"smsSender", {"/bin/sh", "-c", script, "sms-outbox"}}}).dump();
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
    struct Guesses {
        int succeeded = 0;  // logged in, or the action's "success"
        int checked = 0;    // answered without the brake's wait
    };
    // Eight threads sending fifty requests of `action` each, `paras(thread, guess)`. A count of guesses, not a
    // time: a slow machine sends as many, and the pauses the server sets grow with its own clock.
    Guesses guessFourHundredTimes(const std::string& action,
                                  const std::function<std::vector<std::string>(int, int)>& paras) const
    {
        std::atomic<int> succeeded{0}, checked{0};
        std::vector<std::thread> guessers;
        for (int t = 0; t < 8; ++t)
            guessers.emplace_back([&, t] {
                for (int guess = 0; guess < 50; ++guess) {
                    const json reply = call(action, paras(t, guess));
                    if (!reply.is_object())
                        continue;
                    succeeded += reply.value("result", -9) == 0 || reply.value("status", "") == "success";
                    checked += !isWait(reply);
                }
            });
        for (std::thread& guesser : guessers)
            guesser.join();
        return {succeeded.load(), checked.load()};
    }
    // A reply that asks to wait: the braked login (result -4) or account action (errorCode 6), with the seconds.
    static bool isWait(const json& reply)
    {
        const bool wait = reply.value("result", 0) == -4 || reply.value("errorCode", "") == "6";
        return wait && reply.value("retryAfter", 0) >= 1 && reply.value("retryAfter", 0) <= 60;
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
    for (int guess = 1; guess < 5; ++guess)
        EXPECT_EQ(call("resetPassword", {"parlora", "demo", "Evil1", otherThan(code)}).value("errorCode", ""), "1");
    // The fifth wrong code and every try after it tell the pupil the code is dead and when a new one may come.
    for (const std::string& typed : {otherThan(code), code}) {
        const json dead = call("resetPassword", {"parlora", "demo", "Evil1", typed});
        EXPECT_EQ(dead.value("errorCode", ""), "5") << dead.dump();
        const int wait = dead.value("retryAfter", 0);
        EXPECT_TRUE(wait >= 1 && wait <= 60) << dead.dump();
        EXPECT_NE(dead.value("errorMessage", "").find(std::to_string(wait) + "秒后重新获取"), std::string::npos);
    }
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
    const json wrongPassword = call("bindParentsPhone", {"1001", number, code, "guess"});
    const json wrongCode = call("bindParentsPhone", {"1001", number, otherThan(code), kPassword});
    EXPECT_EQ(wrongPassword.value("status", ""), "fail");
    EXPECT_EQ(wrongPassword, wrongCode) << "a wrong password and a wrong code are answered alike";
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

std::string guess(int t, int n) { return "guess" + std::to_string(t) + "-" + std::to_string(n); }

// Eight threads guessing one pupil's password four hundred times (7,329 guesses in ten seconds before) by each
// request that checks it: the login, the password change (708 guesses took the password in 5 s before) and the
// binding (1,164 unbraked guesses in 10 s before). Only a handful are checked, and right after them even the
// right password waits, by whichever request: the three share one brake, and the pupil is told how long.
TEST_F(AccountProtectionTest, EveryRequestThatChecksAPasswordIsSlowedByOneBrake)
{
    start(true);
    ASSERT_EQ(status("sendSmsVerifyCode", {"13912345678"}), "success");
    const std::string code = textedCode("13912345678");
    const std::map<std::string, std::function<std::vector<std::string>(int, int)>> guessers = {
        {"parloraLogin", [](int t, int n) { return std::vector<std::string>{"parlora", "demo", guess(t, n)}; }},
        {"modifyPassword",
         [](int t, int n) { return std::vector<std::string>{"parlora", "demo", guess(t, n), "1001", "Evil1"}; }},
        {"bindParentsPhone",
         [&](int t, int n) { return std::vector<std::string>{"1001", "13912345678", code, guess(t, n)}; }}};
    for (const auto& [action, paras] : guessers) {
        const Guesses guesses = guessFourHundredTimes(action, paras);
        EXPECT_EQ(guesses.succeeded, 0) << action;
        EXPECT_LT(guesses.checked, 40) << action << ": guesses whose password was checked";
        const json login = call("parloraLogin", {"parlora", "demo", kPassword});
        EXPECT_TRUE(isWait(login)) << action << " then the right login: " << login.dump();
        const json change = call("modifyPassword", {"parlora", "demo", kPassword, "1001", "Lily2027"});
        EXPECT_TRUE(isWait(change)) << action << " then the right password change: " << change.dump();
        EXPECT_NE(change.value("errorMessage", "").find("秒后再试"), std::string::npos) << change.dump();
    }
    server->stop();
    EXPECT_GT(logLinesEndingWith("parloraLogin refused unchecked after repeated failures 200"), 0u);
}

// Every client comes from 127.0.0.1: four hundred wrong logins for made-up names (a class's typos, a prober's
// sweep) never refuse a pupil's right password (after 22 of them it was refused before, and a sweep kept every
// pupil out for minutes).
TEST_F(AccountProtectionTest, OtherAccountsFailuresNeverRefuseARightPassword)
{
    start(true);
    const Guesses sweep = guessFourHundredTimes("parloraLogin", [](int t, int n) {
        return std::vector<std::string>{"parlora", "pupil" + std::to_string(t) + "-" + std::to_string(n), "123456"};
    });
    EXPECT_EQ(sweep.checked, 400) << "one wrong try per account is never braked";
    EXPECT_TRUE(logsIn(kPassword));
}

// A flood of code requests for made-up numbers sends a few texts only, and once it ends a parent's request is
// texted again within a brake's gap (10,000 texts went in 17.5 s before, and the full table refused every
// parent for ten minutes).
TEST_F(AccountProtectionTest, TextsAreBoundedAndKeepComingForTheParentsWhoAsk)
{
    start(true);
    std::atomic<int> texted{0};
    std::vector<std::thread> flooders;
    for (int t = 0; t < 8; ++t)
        flooders.emplace_back([&, t] {
            for (int n = 0; n < 25; ++n)
                texted += status("sendSmsVerifyCode", {"139" + std::to_string(10000000 + t * 1000 + n)}) == "success";
        });
    for (std::thread& flooder : flooders)
        flooder.join();
    EXPECT_LE(texted.load(), 5) << "texts a client may have at once";
    std::ifstream outbox(data / "sms-outbox.txt");
    EXPECT_EQ(std::count(std::istreambuf_iterator<char>(outbox), {}, '\n'), texted.load());
    const json braked = call("sendSmsVerifyCode", {kPhone});
    ASSERT_EQ(braked.value("status", ""), "fail");
    const int wait = braked.value("retryAfter", 0);
    EXPECT_TRUE(wait >= 1 && wait <= 12) << braked.dump();
    // The parent asks again as the reply said (waiting for the event the server named, not for a guessed time).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string answer;
    while ((answer = status("sendSmsVerifyCode", {kPhone})) != "success" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(answer, "success");
    EXPECT_EQ(textedCode(kPhone).size(), 6u);
}

// A sender that tells its arguments on its error output on failure: none of it reaches the server's log.
TEST_F(AccountProtectionTest, TheSendersErrorOutputNeverReachesTheLog)
{
    start(true, R"(echo "could not deliver code $2 to $1" >&2; exit 1)");
    EXPECT_EQ(status("sendSmsVerifyCode", {kPhone}), "fail");
    server->stop();
    const std::string logged = testsupport::readFile(log);
    EXPECT_NE(logged.find("the SMS sender failed"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("could not deliver"), std::string::npos) << logged;
    EXPECT_EQ(logged.find(kPhone), std::string::npos) << logged;
}

}  // namespace account_protection_test
