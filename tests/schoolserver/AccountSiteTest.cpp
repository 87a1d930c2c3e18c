// The account actions of the local school server over its data folder, through the login they share.
#include "schoolserver/AccountSite.h"
#include "schoolserver/AccountStore.h"
#include "schoolserver/SmsSender.h"
#include "SiteFixture.h"
#include "schoolserver/DataSite.h"

#include "core/request/RequestEnvelope.h"
#include "platform/foundation/Base64.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using schoolserver::AccountSite;
using schoolserver::DataSite;
using schoolserver::SchoolServer;
using nlohmann::json;

// Puts account actions to a running server and checks its replies, its data folder and its log.
// The constructor seeds one account in clear text and then starts the server, and the tests send
// their actions through call. Each request builds on what earlier ones in the same test left
// behind, such as a spent token or a changed password, so their order matters. PasswordResetTest,
// further down, skips the server and asks an AccountSite directly, because expiry needs a clock
// the test can move.
class AccountSiteTest : public SiteFixture {
protected:
    AccountSiteTest()
    {
        fs::create_directories(data);
        // The account must be on disk before start(), since the server rewrites clear passwords as
        // it starts. In this data a good login of demo answers result 1 and a refused one result
        // 0.
        std::ofstream(data / "accounts.json") << R"({"accounts": [{"domainId": "parlora", "userName": "demo",
            "password": "Lily2026", "reply": "{'result':1,'userId':1001,'parentsTelephone':'13800000000'}"}],
            "refused": "{'result':0}"})";
        start();
    }

    // Replies such as the stored ones use single quotes, which JSON does not allow, so they are
    // swapped before parsing. Text that still fails to parse gives a discarded value instead of an
    // exception here; the value() calls of the tests then throw, which fails the test.
    json call(const std::string& action, const std::vector<std::string>& paras)
    {
        std::string body = webcall(action, paras);
        std::replace(body.begin(), body.end(), '\'', '"');
        return json::parse(body, nullptr, false);
    }
};

// The defaults given to value() differ from the expected results, so a missing field fails the
// check: 9 where 0 is expected, 0 where 1 is.
TEST_F(AccountSiteTest, ARegisteredPupilLogsInAndANameIsTakenOnce)
{
    const json first = call("quickRegister", {"parlora", "李雷", "abcdef", "13912345678"});
    EXPECT_EQ(first.value("result", 0), 1);
    EXPECT_EQ(first.value("studentId", 0), 2001);
    EXPECT_EQ(call("quickRegister", {"parlora", "李雷", "other1", "13912345678"}).value("result", 9), 0);
    // The refused second registration must not use up an id: the first pupil got 2001, so the next
    // accepted one gets 2002.
    EXPECT_EQ(call("quickRegister", {"parlora", "韩梅梅", "abcdef", "13912345678"}).value("studentId", 0), 2002);
    const json login = call("parloraLogin", {"parlora", "李雷", "abcdef"});
    EXPECT_EQ(login.value("result", 9), 0) << "the application accepts a login only with result 0";
    EXPECT_EQ(login.value("userId", 0), 2001);
    EXPECT_EQ(login.value("parentsTelephone", ""), "0") << "no parent phone yet";
    // Error code 3 means the account exists but has no parent phone, although a number was given
    // at registration. An unknown account gives 2, as the next test shows.
    EXPECT_EQ(call("getParentsPhoneByAlias", {"parlora", "李雷"}).value("errorCode", ""), "3");
}

// Follows one account through binding, reset and change. The password is Lily2026 at first, then
// reset1, then changed1, and each step relies on the one before.
TEST_F(AccountSiteTest, BindingThenResettingAndChangingThePasswordChangeTheLogin)
{
    const json bindCode = call("sendSmsVerifyCode", {"13912345678", "parlora", "demo"});
    EXPECT_EQ(bindCode.value("code", ""), AccountSite::kDemoCode);
    const std::string bindToken = bindCode.value("token", "");
    // Ten digits instead of eleven are refused. The token of the earlier request stays good, as
    // the binding below shows.
    EXPECT_EQ(call("sendSmsVerifyCode", {"1391234567", "parlora", "demo"}).value("status", ""), "fail");
    // The token is right and the password wrong. This failure must not spend the token, because
    // the same one has to succeed three calls later.
    EXPECT_EQ(call("bindParentsPhone", {"1001", "13912345678", "", "wrong", bindToken}).value("errorMessage", ""),
              "密码或验证码不正确");
    EXPECT_EQ(call("bindParentsPhone", {"1001", "13912345678", "", "Lily2026"}).value("status", ""), "fail")
        << "without the token of the code's request";
    EXPECT_EQ(call("bindParentsPhone", {"1001", "13912345678", "", "Lily2026", bindToken}).value("status", ""), "success");
    // No account has user id 999, so the answer is error code 2, the unknown account, even though
    // the token is already spent.
    EXPECT_EQ(call("bindParentsPhone", {"999", "13912345678", "", "Lily2026", bindToken}).value("errorCode", ""), "2");
    // The lookup must return the newly bound number, not the 13800000000 the account was seeded
    // with.
    const json phone = call("getParentsPhoneByAlias", {"parlora", "demo"});
    EXPECT_EQ(phone.value("status", ""), "success");
    EXPECT_EQ(phone.value("parentsPhone", ""), "13912345678");
    EXPECT_EQ(call("getParentsPhoneByAlias", {"parlora", "nobody"}).value("errorCode", ""), "2");

    EXPECT_EQ(call("resetPassword", {"parlora", "demo", "reset1", "", bindToken}).value("status", ""), "fail")
        << "the binding used the code";
    const json resetCode = call("sendSmsVerifyCode", {"13912345678"});
    EXPECT_EQ(resetCode.value("code", ""), AccountSite::kDemoCode) << "the number alone: the account it is bound to";
    EXPECT_EQ(call("resetPassword", {"parlora", "demo", "reset1", "", resetCode.value("token", "")}).value("status", ""),
              "success");
    // For this account result 0 is a refusal and 1 a success, unlike the pupil registered in the
    // test above: a login answers with the reply stored for the account.
    EXPECT_EQ(call("parloraLogin", {"parlora", "demo", "Lily2026"}).value("result", 9), 0);
    EXPECT_EQ(call("parloraLogin", {"parlora", "demo", "reset1"}).value("result", 0), 1);
    // The parameters are domain, name, current password, user id and new password. The wrong
    // current password must leave reset1 in force, or the next call would fail.
    EXPECT_EQ(call("modifyPassword", {"parlora", "demo", "wrong", "1001", "new1"}).value("status", ""), "fail");
    EXPECT_EQ(call("modifyPassword", {"parlora", "demo", "reset1", "1001", "changed1"}).value("status", ""), "success");
    EXPECT_EQ(call("parloraLogin", {"parlora", "demo", "changed1"}).value("userId", 0), 1001);
}

TEST_F(AccountSiteTest, FeedbackIsKeptWithoutThePasswordAndTheLogNamesNoSecret)
{
    EXPECT_EQ(call("getFeedbackOfPatriarch", {"parlora", "demo", "Lily2026", "很好用", "13812345678", ""}).value("result", 0), 1);
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(data / "received" / "feedback")) kept.push_back(entry.path());
    // Stops the test here unless there is exactly one file, since kept[0] is read next.
    ASSERT_EQ(kept.size(), 1u);
    std::ifstream in(kept[0]);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("很好用"), std::string::npos);
    EXPECT_EQ(text.find("Lily2026"), std::string::npos);
    // These two calls only give the log something to leak: a phone number, a code and a new
    // password. Their replies don't matter, so they are not checked.
    call("sendSmsVerifyCode", {"13912345678"});
    call("resetPassword", {"parlora", "demo", "reset1"});
    for (const std::string& line : logLines()) {
        EXPECT_EQ(line.find(AccountSite::kDemoCode), std::string::npos) << line;
        EXPECT_EQ(line.find("reset1"), std::string::npos) << line;
        EXPECT_EQ(line.find("13912345678"), std::string::npos) << line;
    }
    // Without this check an empty log would pass the loop above without testing anything.
    EXPECT_FALSE(logLines().empty());
}

// The server keeps its data folder to its user and rewrites clear-text accounts as it starts.
TEST_F(AccountSiteTest, TheDataFolderIsTheServersOwnAndHoldsNoClearPassword)
{
    EXPECT_EQ(fs::status(data).permissions(), fs::perms::owner_all);
    // The constructor wrote Lily2026 into this file in clear, so its absence now shows that the
    // start rewrote the file.
    std::ifstream in(data / "accounts.json");
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored.find("Lily2026"), std::string::npos) << stored;
    // The rewritten account must still accept its old password, while the same word with a small
    // first letter is refused.
    EXPECT_EQ(call("parloraLogin", {"parlora", "demo", "Lily2026"}).value("userId", 0), 1001);
    EXPECT_EQ(call("parloraLogin", {"parlora", "demo", "lily2026"}).value("result", 1), 0);
}

} // namespace

namespace accountsitetest {

namespace fs = std::filesystem;
using nlohmann::json;
using schoolserver::AccountSite;
using schoolserver::SchoolServer;

// The account site alone, on its own clock.
class PasswordResetTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so site already exists when accounts.json is
    // written. The tests therefore depend on the site reading the accounts when it is asked, not
    // when it is built. Lucy has a parent phone; tom's '0' stands for none.
    PasswordResetTest()
    {
        std::ofstream(folder.path() / "accounts.json") << R"({"accounts": [
            {"domainId": "parlora", "userName": "lucy", "password": "Lucy2026", "imPassword": "im0Lucy",
             "reply": "{'result':0,'userId':1001,'parentsTelephone':'13800000000'}"},
            {"domainId": "parlora", "userName": "tom", "password": "Tom2026",
             "reply": "{'result':0,'userId':1002,'parentsTelephone':'0'}"}], "refused": "{'result':1}"})";
        site.setClock([this] { return now; });
    }

    // Hands the request straight to the site and returns the status, or an empty string if the
    // reply is no JSON object. A reply without a token leaves the last one in place, so a failed
    // reset does not lose it.
    std::string call(const std::string& action, const std::vector<std::string>& paras)
    {
        SchoolServer::Request request;
        request.action = action;
        request.paras = paras;
        const json reply = json::parse(site.answer(request).body, nullptr, false);
        if (reply.is_object() && reply.contains("token")) token = reply.value("token", "");
        return reply.is_object() ? reply.value("status", "") : std::string();
    }

    std::string token; // of the last code request answered
    TempDir folder;
    // Time stands still unless a test adds to it, which makes the expiry checks exact and free of
    // waiting.
    std::chrono::steady_clock::time_point now{};
    // Must stay below folder, because members are built in order of declaration and the site needs
    // the folder's path.
    AccountSite site{folder.path(), {}};
};

// A reset needs a code sent to the account's own parent phone in the last ten minutes, and a code serves once.
TEST_F(PasswordResetTest, AResetNeedsARecentCodeForTheAccountsPhone)
{
    EXPECT_EQ(call("resetPassword", {"parlora", "lucy", "taken"}), "fail") << "no code asked for";
    EXPECT_EQ(call("sendSmsVerifyCode", {"13912345678", "parlora", "lucy"}), "success");
    // Copied because the next code request overwrites token.
    const std::string other = token;
    EXPECT_EQ(call("resetPassword", {"parlora", "lucy", "taken", "", other}), "fail") << "a code to another phone";
    EXPECT_EQ(call("resetPassword", {"parlora", "tom", "taken", "", other}), "fail") << "no phone bound";

    EXPECT_EQ(call("sendSmsVerifyCode", {"13800000000"}), "success");
    const std::string old = token;
    // One second past the lifetime, 601 seconds after the request, so the code has just expired.
    now += schoolserver::SmsCodes::kLifetime + std::chrono::seconds(1);
    EXPECT_EQ(call("resetPassword", {"parlora", "lucy", "taken", "", old}), "fail") << "the code is too old";

    EXPECT_EQ(call("sendSmsVerifyCode", {"13800000000"}), "success");
    const std::string fresh = token;
    // The fresh code is now 599 seconds old, one second inside its lifetime. The old token must
    // fail even while a valid code for the same phone exists, and that failure must not spend the
    // fresh one.
    now += schoolserver::SmsCodes::kLifetime - std::chrono::seconds(1);
    EXPECT_EQ(call("resetPassword", {"parlora", "lucy", "reset1", "", old}), "fail") << "another request's token";
    EXPECT_EQ(call("resetPassword", {"parlora", "lucy", "reset1", "", fresh}), "success");
    EXPECT_EQ(call("resetPassword", {"parlora", "lucy", "taken", "", fresh}), "fail") << "the code is used up";
    // Accepting reset1 as the current password proves that none of the refused resets to "taken"
    // went through after the good one.
    EXPECT_EQ(call("modifyPassword", {"parlora", "lucy", "reset1", "1001", "changed1"}), "success");
}

// With an SMS sender the codes are the site's own: random, texted, never in the reply; each lives ten minutes,
// serves once and takes five wrong tries; a number gets one new code a minute.
TEST_F(PasswordResetTest, TextedCodesLiveTenMinutesServeOnceAndTakeFiveTries)
{
    // The command stands in for a real SMS gateway. After sh -c, "sms" becomes $0 and the
    // arguments added by the sender start at $1; the code is the second, so it lands in code.txt
    // in the test folder.
    schoolserver::AccountSite texting{folder.path(), {}, nullptr,
                                      std::make_shared<schoolserver::SmsSender>(
                                          std::vector<std::string>{"/bin/sh", "-c", "echo \"$2\" > code.txt", "sms"},
                                          folder.path())};
    texting.setClock([this] { return now; });
    std::string asked; // the token of the last code request answered
    // Does what call does, but for the texting site, and also checks on every reply that the code
    // itself is not given away.
    auto ask = [&](const std::string& action, const std::vector<std::string>& paras) {
        SchoolServer::Request request;
        request.action = action;
        request.paras = paras;
        const json reply = json::parse(texting.answer(request).body, nullptr, false);
        EXPECT_FALSE(reply.contains("code")) << reply.dump();
        if (reply.is_object() && reply.contains("token")) asked = reply.value("token", "");
        return reply.is_object() ? reply.value("status", "") : std::string();
    };
    // Reads the code texted last. A missing file gives an empty string, which the length check
    // below catches.
    auto texted = [&] {
        std::ifstream in(folder.path() / "code.txt");
        std::string code;
        in >> code;
        return code;
    };
    const std::string phone = "13800000000";
    ASSERT_EQ(ask("sendSmsVerifyCode", {phone}), "success");
    const std::string first = texted(), firstToken = asked;
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(ask("sendSmsVerifyCode", {phone}), "fail") << "again within the minute";
    // This step outlasts the code and also the one-minute wait, so the next request for the same
    // number is accepted.
    now += schoolserver::SmsCodes::kLifetime + std::chrono::seconds(1);
    EXPECT_EQ(ask("resetPassword", {"parlora", "lucy", "taken", first, firstToken}), "fail") << "too old";

    ASSERT_EQ(ask("sendSmsVerifyCode", {phone}), "success");
    const std::string second = texted(), secondToken = asked;
    // Picks a guess that is sure to be wrong, even if the random code happens to be 000000.
    const std::string wrong = second == "000000" ? "000001" : "000000";
    // Starts at 1 to make one try fewer than allowed: with five tries, four wrong guesses, leaving
    // the fifth for the right code.
    for (int guess = 1; guess < schoolserver::SmsCodes::kTries; ++guess)
        EXPECT_EQ(ask("resetPassword", {"parlora", "lucy", "taken", wrong, secondToken}), "fail");
    now += schoolserver::SmsCodes::kLifetime - std::chrono::seconds(1);
    EXPECT_EQ(ask("resetPassword", {"parlora", "lucy", "reset1", second, secondToken}), "success")
        << "the fifth try, in time";
    EXPECT_EQ(ask("resetPassword", {"parlora", "lucy", "taken", second, secondToken}), "fail") << "used up";
    EXPECT_EQ(ask("modifyPassword", {"parlora", "lucy", "reset1", "1001", "changed1"}), "success");
}

// The stored accounts hold no password in clear; the IM passwords are kept apart; both readable by the
// server's user only; the login still checks the password and hands out the IM password.
TEST_F(PasswordResetTest, PasswordsAreStoredHashedAndTheImPasswordsApart)
{
    std::error_code ec;
    // Opens the file to everyone first, so the permission check below can pass only if the store
    // narrows them itself.
    fs::permissions(folder.path() / "accounts.json", fs::perms::all, ec);
    // Called by hand because the fixture wrote the clear-text accounts after its site was built.
    // The password change that follows makes the site write the file again, so both ways of
    // storing are covered.
    ASSERT_TRUE(schoolserver::AccountStore(folder.path()).migrate());
    EXPECT_EQ(call("modifyPassword", {"parlora", "tom", "Tom2026", "1002", "Tom2027"}), "success");
    std::ifstream in(folder.path() / "accounts.json");
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The quotes around "password" matter: they match only that exact key and not passwordHash,
    // which is meant to be there.
    for (const char* secret : {"Lucy2026", "Tom2027", "im0Lucy", "\"password\"", "imPassword"})
        EXPECT_EQ(stored.find(secret), std::string::npos) << secret << " in " << stored;
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_EQ(fs::status(folder.path() / "accounts.json").permissions(), ownerOnly);
    EXPECT_EQ(fs::status(folder.path() / "im-passwords.json").permissions(), ownerOnly);

    // A new store reads everything back from disk, so the checks below see what was saved and not
    // what another object still holds in memory.
    schoolserver::AccountStore store(folder.path());
    std::optional<json> accounts = store.load();
    ASSERT_TRUE(accounts);
    // The pointer leads into *accounts, so accounts must stay alive and unchanged while lucy is
    // used.
    const json* lucy = schoolserver::AccountStore::find(*accounts, "parlora", "lucy");
    ASSERT_TRUE(lucy);
    EXPECT_TRUE(schoolserver::AccountStore::matches(*lucy, "Lucy2026"));
    // The last case feeds the stored hash back as a password: knowing the file's content must not
    // be enough to log in.
    const struct {
        const char* name;
        std::string password;
    } wrong[] = {{"another", "Lucy2027"}, {"empty", ""}, {"the stored hash", lucy->value("passwordHash", "")}};
    for (const auto& w : wrong)
        EXPECT_FALSE(schoolserver::AccountStore::matches(*lucy, w.password)) << w.name;
    // The IM password is absent from accounts.json, yet load() puts it back into the account it
    // belongs to.
    EXPECT_EQ(lucy->value("imPassword", ""), "im0Lucy");
    EXPECT_TRUE(schoolserver::AccountStore::matches(*schoolserver::AccountStore::find(*accounts, "parlora", "tom"), "Tom2027"));
}

}  // namespace accountsitetest
