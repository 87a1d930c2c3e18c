// Routing of incoming IM messages and friend requests into the notice lists over the notice store file:
// which key wins, what is ignored, who may send notices, and what stays per IM user across restarts.

#include "messaging/ApplyFriendViewController.h"
#include "messaging/MessagingScreens.h"
#include "messaging/MineChallengeViewController.h"
#include "messaging/NoticeRouter.h"
#include "messaging/SqliteNoticeStore.h"
#include "messaging/SystemAndTeacherReadViewController.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/FakeImClient.h"
#include "support/ScreenTest.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kRouterTeacher = "parlora_t2001";

// The defaults describe a notice that counts: unread and from a configured sender. The time ends
// in 123 milliseconds, so a record that rounded it to seconds would be noticed.
svc::ImMessage message(const std::string& id, nlohmann::json ext, bool read = false, const std::string& from = kRouterTeacher,
                       const std::string& text = "Unit 1")
{
    return svc::ImMessage{id, from, read, std::move(ext), text, 1700000000123};
}

class NoticeRouterTest : public testsupport::ScreenTest {
protected:
    NoticeRouterTest()
    {
        // Works on a copy of the current values and replaces only the list of notice senders, so
        // the other settings stay as the screens expect them.
        auto values = fnd::Configuration::shared()->values();
        values["im"]["noticeSenders"] = {kRouterTeacher, "parlora_system"};
        fnd::Configuration::setShared(std::make_shared<fnd::Configuration>(values, nlohmann::json::object()));
        svc::ImClient::setShared(im);
        // The store has to be in place before signIn, which ends by loading the lists from it.
        SqliteNoticeStore::setUp();
        signIn("parlora_1001");
    }
    ~NoticeRouterTest() override
    {
        // The list controllers are shared by all the tests, so rows left here would turn up in the
        // next one.
        MessagingScreens::clearNoticeLists();
        NoticeStore::setShared(nullptr);
        svc::ImClient::setShared(nullptr);
    }
    // The order matters: the lists are emptied so that no row of the previous user remains, login
    // is started and then completed, settle lets its callbacks run, and only then are the lists
    // loaded for the new user.
    void signIn(const std::string& user)
    {
        MessagingScreens::clearNoticeLists();
        im->login(user, "secret", {});
        im->finishLogin();
        driver().settle();
        MessagingScreens::reloadNoticeLists();
    }
    // What the lists hold, as "kind:id" in list order.
    std::vector<std::string> lists()
    {
        // The kinds are added in a fixed order: teacher, system, received, sent, request. Expected
        // values with more than one kind have to follow it.
        std::vector<std::string> all;
        auto add = [&](const char* kind, const NoticeRows& rows) {
            for (const auto& row : rows.rows()) all.push_back(std::string(kind) + ":" + row.id);
        };
        auto notices = SystemAndTeacherReadViewController::shareController();
        add("teacher", notices->dataTeachersSource());
        add("system", notices->dataSystemSource());
        add("received", MineChallengeViewController::shareController()->mineAcceptChallengeSource());
        add("sent", MineChallengeViewController::shareController()->mineChallengeSource());
        add("request", ApplyFriendViewController::shareController()->dataSource());
        return all;
    }

    std::shared_ptr<testsupport::FakeImClient> im = std::make_shared<testsupport::FakeImClient>();
};

TEST_F(NoticeRouterTest, TheFirstKeyThatAppliesDecidesAndOnlyUnreadNoticesFromANoticeSenderCount)
{
    // The challenge travels as JSON text inside the ext, not as a nested object, so it has to be
    // parsed separately and can be malformed on its own.
    const std::string pk = R"({"vs": 0, "pkId": "own", "result": -2, "fromName": "Tom"})";
    struct Case {
        const char* name;
        svc::ImMessage message;
        std::vector<std::string> expected;
    };
    // A vs of 0 puts a challenge among the received ones and 1 among the sent. Its id is the ext's
    // pkId if there is one, then the pkId inside pk, then the message id: m4 becomes "42", m2
    // becomes "own" and m5 stays "m5". An empty expected list means the message is ignored.
    const std::vector<Case> cases = {
        {"check before pk", message("m1", {{"check", "Ms Li"}, {"pk", pk}}), {"teacher:m1"}},
        {"pk before system", message("m2", {{"pk", pk}, {"system", 1}}), {"received:own"}},
        {"system", message("m3", {{"system", 1}}), {"system:m3"}},
        {"the ext's pkId wins", message("m4", {{"pk", pk}, {"pkId", 42}}), {"received:42"}},
        {"no pkId at all", message("m5", {{"pk", R"({"vs": 0})"}}), {"received:m5"}},
        {"sent challenge", message("m6", {{"pk", R"({"vs": 1, "pkId": "s"})"}}), {"sent:s"}},
        {"read", message("m7", {{"check", "Ms Li"}}, true), {}},
        {"malformed pk", message("m8", {{"pk", "{not json"}}), {}},
        {"pk no object", message("m9", {{"pk", "[1]"}}), {}},
        {"homework", message("m10", {{"homework", 1}}), {}},
        {"plain ext", message("m11", {{"other", 1}}), {}},
        {"no ext", message("m12", nullptr), {}},
        {"check from a pupil", message("m13", {{"check", "me"}}, false, "parlora_1003"), {}},
        {"pk from a pupil", message("m14", {{"pk", pk}, {"pkId", "x"}}, false, "parlora_1003"), {}},
        {"system from a pupil", message("m15", {{"system", 1}}, false, "parlora_1003"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the lists lets each case be compared exactly. The store is not emptied, so
        // entries of earlier cases return with the reload below.
        MessagingScreens::clearNoticeLists();
        NoticeRouter::routeMessage(c.message);
        EXPECT_EQ(lists(), c.expected);
        MessagingScreens::reloadNoticeLists();
        for (const auto& entry : c.expected)
            EXPECT_NE(std::find(lists().begin(), lists().end(), entry), lists().end()) << entry << " is stored";
    }
}

TEST_F(NoticeRouterTest, RecordsCarryTheirFieldsWithEmoticonsTurnedBack)
{
    // The text code [):] must arrive in the record's subject as the emoticon itself.
    NoticeRouter::routeMessage(message("m1", {{"check", "Ms Li"}}, false, kRouterTeacher, "Unit 1 [):]"));
    // The pkId is the number 9 inside pk and the string "9" in the ext. The record must hold the
    // string, which shows that the ext's value replaces the inner one.
    NoticeRouter::routeMessage(message("m2", {{"pk", R"({"pkId": 9, "fromName": "Tom"})"}, {"pkId", "9"}}));
    // at(0) throws on an empty list, so a notice that was not routed fails the test instead of
    // being read out of range.
    const auto& teacher = SystemAndTeacherReadViewController::shareController()->dataTeachersSource().rows().at(0);
    EXPECT_EQ(teacher.content, (nlohmann::json{{"teachersname", "Ms Li"}, {"subject", "Unit 1 \U0001F60A"}, {"isread", 0},
                                               {"messagetime", 1700000000123}, {"messageId", "m1"}}));
    EXPECT_EQ(teacher.time, 1700000000123);
    const auto& challenge = MineChallengeViewController::shareController()->mineAcceptChallengeSource().rows().at(0);
    // A challenge record is the parsed pk object with the chosen pkId, to which the time and the
    // id of the message are added.
    EXPECT_EQ(challenge.content, (nlohmann::json{{"pkId", "9"}, {"fromName", "Tom"}, {"messagetime", 1700000000123},
                                                 {"messageId", "m2"}}));
}

TEST_F(NoticeRouterTest, FriendRequestsKeepTheFirstFieldAndAskForARecount)
{
    int recounts = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        "setupUntreatedApplyCount", nullptr, [&](const fnd::Notification&) { ++recounts; });
    // Only the part before the bar is kept as the reason, here "lucy". A text without a bar is
    // kept whole, and a missing one is replaced by a sentence built from the user name.
    NoticeRouter::routeFriendRequest("parlora_1002", std::string("lucy|parlora_1001"));
    NoticeRouter::routeFriendRequest("parlora_1003", std::string("tom"));
    NoticeRouter::routeFriendRequest("parlora_1004", std::nullopt);
    // A request without a user name is dropped before anything happens: it adds no row and asks
    // for no recount, so four calls give three recounts.
    NoticeRouter::routeFriendRequest("", std::string("who|me"));
    // The observer writes to a local variable, so it is removed before that variable goes out of
    // scope.
    fnd::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(recounts, 3);
    auto requests = ApplyFriendViewController::shareController();
    EXPECT_EQ(lists(), (std::vector<std::string>{"request:parlora_1004", "request:parlora_1003", "request:parlora_1002"}));
    EXPECT_EQ(requests->loadDataSourceFromLocalDB("parlora_1002")->content["applyMessage"], "lucy");
    EXPECT_EQ(requests->loadDataSourceFromLocalDB("parlora_1003")->content["applyMessage"], "tom");
    EXPECT_EQ(requests->loadDataSourceFromLocalDB("parlora_1004")->content["applyMessage"], "parlora_1004 请求加你为好友");
    EXPECT_EQ(requests->untreatedCount(), 3);

    // A second request from the same user moves the row to the front and takes over the new state,
    // but keeps the first reason. Of three untreated requests this one is now treated and the next
    // line deletes another, which leaves parlora_1004 alone.
    requests->addNewApply({{"username", "parlora_1002"}, {"applyMessage", "other"}, {"applyStyle", 1}, {"isread", 1}});
    requests->deleteEntityWithUserName("parlora_1003");
    MessagingScreens::reloadNoticeLists();
    EXPECT_EQ(lists(), (std::vector<std::string>{"request:parlora_1002", "request:parlora_1004"}));
    EXPECT_EQ(requests->loadDataSourceFromLocalDB("parlora_1002")->content["applyMessage"], "lucy") << "first reason kept";
    EXPECT_EQ(requests->untreatedCount(), 1);
}

TEST_F(NoticeRouterTest, NoticesStayWithTheirPupilOnceEachAndNothingIsStoredBeforeLogin)
{
    NoticeRouter::routeMessage(message("m1", {{"system", 1}}));
    // Reloading in between makes the second m1 meet a row that came from the store, as it would
    // after a restart.
    MessagingScreens::reloadNoticeLists();
    NoticeRouter::routeMessage(message("m1", {{"system", 1}}));
    EXPECT_EQ(lists(), std::vector<std::string>{"system:m1"});

    signIn("parlora_1002");
    EXPECT_TRUE(lists().empty()) << "none of the first pupil's notices";
    NoticeRouter::routeMessage(message("m2", {{"check", "Ms Li"}}));

    // Dropping the store and setting it up again leaves only what was written to the file, so the
    // rows found below cannot come from memory.
    NoticeStore::setShared(nullptr);
    SqliteNoticeStore::setUp(); // a restart
    signIn("parlora_1001");
    EXPECT_EQ(lists(), std::vector<std::string>{"system:m1"});
    signIn("parlora_1002");
    EXPECT_EQ(lists(), std::vector<std::string>{"teacher:m2"});

    // From here to the next signIn nobody is logged in. The news and the friend request have no
    // pupil to belong to, so neither appears after the login.
    im->logoff(false, {});
    driver().settle();
    MessagingScreens::clearNoticeLists();
    NoticeRouter::routeMessage(message("m3", {{"system", 1}}));
    NoticeRouter::routeFriendRequest("parlora_1009", std::string("x|y"));
    signIn("parlora_1002");
    EXPECT_EQ(lists(), std::vector<std::string>{"teacher:m2"}) << "what came before login is not stored";
}

} // namespace
