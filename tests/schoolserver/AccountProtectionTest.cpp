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

#include "schoolserver/PasswordBrake.h"

namespace account_protection_test {

namespace fs = std::filesystem;
using nlohmann::json;
using schoolserver::PasswordBrake;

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
    const json sent = call("sendSmsVerifyCode", {kPhone, "parlora", "demo"});
    EXPECT_EQ(sent.value("status", ""), "success");
    EXPECT_FALSE(sent.contains("code")) << sent.dump();
    const std::string token = sent.value("token", "");
    const std::string code = textedCode(kPhone);
    ASSERT_EQ(code.size(), 6u) << "the sender texted a code";

    EXPECT_EQ(status("resetPassword", {"parlora", "demo", "Evil1"}), "fail") << "the old road: no code";
    EXPECT_EQ(status("resetPassword", {"parlora", "demo", "Evil1", otherThan(code), token}), "fail");
    EXPECT_EQ(status("resetPassword", {"parlora", "demo", "Evil1", code}), "fail") << "the code without its request";
    EXPECT_FALSE(logsIn("Evil1"));
    EXPECT_EQ(status("resetPassword", {"parlora", "demo", "Reset1", code, token}), "success");
    EXPECT_TRUE(logsIn("Reset1"));
    EXPECT_EQ(status("resetPassword", {"parlora", "demo", "Evil2", code, token}), "fail") << "a code serves once";
    EXPECT_TRUE(logsIn("Reset1"));
    server->stop();
    EXPECT_EQ(testsupport::readFile(log).find(code), std::string::npos) << "the log never holds a code";
    EXPECT_EQ(testsupport::readFile(log).find(token), std::string::npos) << "nor a token";
}

TEST_F(AccountProtectionTest, FiveWrongCodesMakeTheCodeVoid)
{
    start(true);
    const json sent = call("sendSmsVerifyCode", {kPhone});
    ASSERT_EQ(sent.value("status", ""), "success") << "the number alone asks for the account it is bound to";
    const std::string code = textedCode(kPhone), token = sent.value("token", "");
    for (int guess = 1; guess < 5; ++guess)
        EXPECT_EQ(call("resetPassword", {"parlora", "demo", "Evil1", otherThan(code), token}).value("errorCode", ""), "1");
    // The fifth wrong code and every try after it tell the pupil the code is dead and when a new one may come.
    for (const std::string& typed : {otherThan(code), code}) {
        const json dead = call("resetPassword", {"parlora", "demo", "Evil1", typed, token});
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
    EXPECT_EQ(call("sendSmsVerifyCode", {number}).value("errorCode", ""), "2") << "a number bound to no account";
    const json sent = call("sendSmsVerifyCode", {number, "parlora", "demo"});
    ASSERT_EQ(sent.value("status", ""), "success");
    const std::string code = textedCode(number), token = sent.value("token", "");
    const json wrongPassword = call("bindParentsPhone", {"1001", number, code, "guess", token});
    const json wrongCode = call("bindParentsPhone", {"1001", number, otherThan(code), kPassword, token});
    EXPECT_EQ(wrongPassword.value("status", ""), "fail");
    EXPECT_EQ(wrongPassword, wrongCode) << "a wrong password and a wrong code are answered alike";
    EXPECT_EQ(call("getParentsPhoneByAlias", {"parlora", "demo"}).value("parentsPhone", ""), kPhone);
    EXPECT_EQ(status("bindParentsPhone", {"1001", number, code, kPassword}), "fail") << "the code without its request";
    EXPECT_EQ(status("bindParentsPhone", {"1001", number, code, kPassword, token}), "success");
    EXPECT_EQ(call("getParentsPhoneByAlias", {"parlora", "demo"}).value("parentsPhone", ""), number);
}

// Without a sender the server keeps the protocol's reply (the code in it, for the device to compare) and says
// at its start that resets are not protected.
TEST_F(AccountProtectionTest, AServerWithoutASenderSaysResetsAreNotProtected)
{
    start(false);
    const json sent = call("sendSmsVerifyCode", {kPhone});
    EXPECT_EQ(sent.value("code", ""), "246810");
    EXPECT_EQ(status("resetPassword", {"parlora", "demo", "Reset1", "246810", sent.value("token", "")}), "success");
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
    const json sent = call("sendSmsVerifyCode", {"13912345678", "parlora", "demo"});
    ASSERT_EQ(sent.value("status", ""), "success");
    const std::string code = textedCode("13912345678"), token = sent.value("token", "");
    const std::map<std::string, std::function<std::vector<std::string>(int, int)>> guessers = {
        {"parloraLogin", [](int t, int n) { return std::vector<std::string>{"parlora", "demo", guess(t, n)}; }},
        {"modifyPassword",
         [](int t, int n) { return std::vector<std::string>{"parlora", "demo", guess(t, n), "1001", "Evil1"}; }},
        {"bindParentsPhone",
         [&](int t, int n) { return std::vector<std::string>{"1001", "13912345678", code, guess(t, n), token}; }}};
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

// Ten thousand code requests for as many numbers from one address, for binding them to real and made-up accounts:
// the texts stay few, and the demo parent, behind the same address, gets a code in the middle of the flood (before,
// the flooder's address and the overall budget refused the parent 13 times of 13).
TEST_F(AccountProtectionTest, AFloodOfNumbersNeverKeepsTheParentsCodeAway)
{
    std::ofstream(data / "accounts.json") << R"({"accounts": [{"domainId": "parlora", "userName": "demo",
        "password": "Lily2026", "reply": "{'result':0,'userId':1001,'parentsTelephone':'13800000000'}"},
        {"domainId": "parlora", "userName": "lucy", "password": "Lucy2026", "reply": "{'result':0,'userId':1002}"}],
        "refused": "{'result':-2}"})";
    start(true);
    std::atomic<int> sent{0}, texted{0};
    std::vector<std::thread> flooders;
    for (int t = 0; t < 8; ++t)
        flooders.emplace_back([&, t] {
            const char* const names[] = {"demo", "lucy", "nobody"};
            for (int n = 0; n < 1250; ++n, ++sent)
                texted += status("sendSmsVerifyCode", {"139" + std::to_string(10000000 + t * 10000 + n), "parlora",
                                                       names[n % 3]}) == "success";
        });
    // The parent asks once the flood is well under way, and again as the reply says while it lasts.
    while (sent < 2000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const json asked = call("sendSmsVerifyCode", {kPhone, "parlora", "demo"});
    const bool floodStillRunning = sent < 10000;
    for (std::thread& flooder : flooders)
        flooder.join();
    EXPECT_EQ(asked.value("status", ""), "success") << asked.dump();
    EXPECT_TRUE(floodStillRunning) << "the flood ended before the parent asked: a machine too slow to tell";
    EXPECT_EQ(textedCode(kPhone).size(), 6u);
    EXPECT_LE(texted.load(), 2 * 3) << "texts for bindings: a few per real account";
    std::ifstream outbox(data / "sms-outbox.txt");
    EXPECT_EQ(std::count(std::istreambuf_iterator<char>(outbox), {}, '\n'), texted.load() + 1);
    const json again = call("sendSmsVerifyCode", {kPhone, "parlora", "demo"});
    EXPECT_EQ(again.value("status", ""), "fail") << "one code a minute per number";
    EXPECT_TRUE(again.value("retryAfter", 0) >= 1 && again.value("retryAfter", 0) <= 60) << again.dump();
}

// A stranger sends wrong codes for the demo pupil's reset, with no token or made-up ones, while the parent's code
// is out: the code the pupil's application asked for still resets (five wrong codes voided it before, and a
// stranger every 10 s kept the pupil from resetting for good).
TEST_F(AccountProtectionTest, AStrangersWrongCodesNeverVoidTheParentsCode)
{
    start(true);
    const json sent = call("sendSmsVerifyCode", {kPhone, "parlora", "demo"});
    ASSERT_EQ(sent.value("status", ""), "success");
    const std::string code = textedCode(kPhone), token = sent.value("token", "");
    ASSERT_EQ(token.size(), 32u);
    for (int guess = 0; guess < 12; ++guess) {
        const std::string wrong = std::to_string(100000 + guess);
        EXPECT_EQ(status("resetPassword", {"parlora", "demo", "Evil1", wrong}), "fail");
        EXPECT_EQ(status("resetPassword", {"parlora", "demo", "Evil1", wrong, std::string(32, 'a' + guess % 6)}),
                  "fail");
    }
    EXPECT_EQ(status("resetPassword", {"parlora", "demo", "Reset1", code, token}), "success");
    EXPECT_TRUE(logsIn("Reset1"));
}

// A stranger's wrong logins, faster than the pauses, keep the account paused but not the device the pupil signed
// in on before: its login brings the token the last one handed out and is answered at once (before, one wrong
// login a second let the pupil in once in 25 tries). A device without a token waits, as before.
TEST_F(AccountProtectionTest, TheDeviceThePupilSignedInOnGetsPastAStrangersGuessing)
{
    start(true);
    const json first = call("parloraLogin", {"parlora", "demo", kPassword});
    ASSERT_EQ(first.value("result", -9), 0) << first.dump();
    const std::string token = first.value("deviceToken", "");
    ASSERT_EQ(token.size(), 32u) << first.dump();
    const Guesses guesses = guessFourHundredTimes("parloraLogin", [](int t, int n) {
        return std::vector<std::string>{"parlora", "demo", guess(t, n)};
    });
    EXPECT_EQ(guesses.succeeded, 0);
    EXPECT_TRUE(isWait(call("parloraLogin", {"parlora", "demo", kPassword}))) << "a device without the token waits";
    EXPECT_TRUE(isWait(call("parloraLogin", {"parlora", "demo", kPassword, std::string(32, 'f')})))
        << "so does one with a made-up token";
    const json again = call("parloraLogin", {"parlora", "demo", kPassword, token});
    EXPECT_EQ(again.value("result", -9), 0) << again.dump();
    EXPECT_EQ(again.value("deviceToken", ""), token) << "the device keeps its token";
    // The device's own count: its wrong passwords brake it as any login, its right one ends the count.
    for (int wrong = 0; wrong < 6; ++wrong)
        EXPECT_EQ(call("parloraLogin", {"parlora", "demo", "typo", token}).value("result", 0), -2) << wrong;
    EXPECT_TRUE(isWait(call("parloraLogin", {"parlora", "demo", kPassword, token})));
    server->stop();
    EXPECT_EQ(testsupport::readFile(log).find(token), std::string::npos) << "the log never holds a token";
    EXPECT_EQ(testsupport::readFile(data / "device-tokens.json").find(token), std::string::npos)
        << "the server keeps only its digest";
}

// A client that polls the end of a pause is told to wait at each poll and never checked (before, its poll just
// after each pause came first and was checked, and its answer told the exact wait).
TEST_F(AccountProtectionTest, APollerIsSlowedNotServed)
{
    start(true);
    for (int wrong = 0; wrong < 6; ++wrong)
        ASSERT_EQ(call("parloraLogin", {"parlora", "demo", "guess"}).value("result", 0), -2) << wrong;
    int checked = 0, waits = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < end) {
        const json reply = call("parloraLogin", {"parlora", "demo", "guess"});
        isWait(reply) ? ++waits : ++checked;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(checked, 0) << waits << " polls were told to wait";
    EXPECT_GT(waits, 0);
}

// More failed logins under made-up names than the brake's table holds for them, after five wrong passwords for the
// demo pupil: the account's count stays, and the sixth pauses it (before, the flood pushed the count out, and the
// sixth went through unbraked, the right one after it at once).
TEST_F(AccountProtectionTest, AFloodOfMadeUpNamesNeverWipesAnAccountsCount)
{
    start(true);
    for (int wrong = 0; wrong < PasswordBrake::kFreeFailures; ++wrong)
        ASSERT_EQ(call("parloraLogin", {"parlora", "demo", "guess"}).value("result", 0), -2) << wrong;
    std::vector<std::thread> flooders;
    const int perThread = static_cast<int>(PasswordBrake::kMaxStrangers) / 8 + 20;
    for (int t = 0; t < 8; ++t)
        flooders.emplace_back([&, t] {
            for (int n = 0; n < perThread; ++n)
                call("parloraLogin", {"parlora", "x" + std::to_string(t) + "-" + std::to_string(n), "123456"});
        });
    for (std::thread& flooder : flooders)
        flooder.join();
    EXPECT_EQ(call("parloraLogin", {"parlora", "demo", "guess"}).value("result", 0), -2) << "the sixth is checked";
    const json right = call("parloraLogin", {"parlora", "demo", kPassword});
    EXPECT_TRUE(isWait(right)) << "and pauses the account: " << right.dump();
}

// Quick registrations from one client: a few at once, then one a gap (2,973 accounts in 151 s went before, and
// every login reads them all).
TEST_F(AccountProtectionTest, QuickRegistrationsAreBraked)
{
    start(true);
    int made = 0, braked = 0;
    for (int n = 0; n < 40; ++n) {
        const json reply = call("quickRegister", {"parlora", "new" + std::to_string(n), "Pass2026", "13900000000"});
        made += reply.value("result", 0) == 1;
        braked += reply.value("result", 0) == -1 && reply.value("retryAfter", 0) >= 1;
    }
    EXPECT_GE(made, 1);
    EXPECT_LE(made, 12) << "registrations a client makes at once";
    EXPECT_EQ(made + braked, 40);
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
