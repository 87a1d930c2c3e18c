// The chat screen over two clients of the in-process IM server: history windows, time rows, incoming
// messages while shown and covered, sending, the edit menu and leaving.

#include "messaging/FriendsCache.h"
#include "messaging/chat/ChatScreenFixture.h"
#include "messaging/chat/ChatComposer.h"
#include "messaging/chat/ChatToolBar.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Pasteboard.h"

#include <algorithm>
#include <set>

namespace chattest {
namespace {

TEST_F(ChatScreenTest, HistoryComesInWindowsOfTwentyWithOlderRowsAbove)
{
    for (int i = 1; i <= 45; ++i) lucySays("m" + std::to_string(i));
    open(kLucy, 21);
    auto messages = shape();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(), [](auto& s) { return s != "T"; }), 20);
    EXPECT_EQ(messages.back(), "m45");
    EXPECT_EQ(chat->messages().front().text, "m26");

    chat->loadMoreMessages();
    ASSERT_TRUE(driver().runUntil([&] { return chat->messages().size() == 40; }));
    settle();
    messages = shape();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(), [](auto& s) { return s != "T"; }), 40);
    EXPECT_EQ(chat->messages().front().text, "m6");
    EXPECT_EQ(messages.back(), "m45");
}

TEST_F(ChatScreenTest, APullWhenEverythingIsHeldRebuildsWithoutScrolling)
{
    for (int i = 1; i <= 3; ++i) lucySays("m" + std::to_string(i));
    open(kLucy, 4);
    const auto before = shape();
    const double offset = chat->tableView().contentOffset().y;
    chat->loadMoreMessages();
    settle();
    // The same messages, rebuilt as they were, their time row first.
    EXPECT_EQ(before, (std::vector<std::string>{"T", "m1", "m2", "m3"}));
    EXPECT_EQ(shape(), before);
    EXPECT_EQ(chat->tableView().contentOffset().y, offset);
}

TEST_F(ChatScreenTest, APullWhenEverythingIsHeldLeavesAScrolledTableWhereItIs)
{
    for (int i = 1; i <= 25; ++i) lucySays("m" + std::to_string(i));
    open(kLucy, 21);
    chat->loadMoreMessages();
    ASSERT_TRUE(driver().runUntil([&] { return chat->messages().size() == 25; }));
    settle();
    driver().settle();
    const auto held = shape();
    ASSERT_EQ(held.at(1), "m1");
    ASSERT_GT(chat->tableView().contentSize().height, chat->tableView().bounds().size.height + 300);
    chat->tableView().setContentOffset({0, 300}, false);
    driver().settle();

    chat->loadMoreMessages();
    settle();
    driver().settle();
    EXPECT_EQ(chat->messages().size(), 25u);
    EXPECT_EQ(shape(), held);
    EXPECT_EQ(chat->tableView().contentOffset().y, 300);
}

TEST_F(ChatScreenTest, TimeRowsGoBeforeMessagesMoreThanAMinuteApart)
{
    lucySays("a");
    driver().advance(30);
    lucySays("b");
    driver().advance(30);
    lucySays("c");
    driver().advance(120);
    lucySays("d");
    open(kLucy, 6);
    EXPECT_EQ(shape(), (std::vector<std::string>{"T", "a", "b", "c", "T", "d"}));
}

TEST_F(ChatScreenTest, OpeningMarksReadAndAMessageWhileShownIsReadAtOnce)
{
    lucySays("earlier");
    EXPECT_EQ(lily->unreadMessagesCount(lily->conversationForChatter(kLucy, false)), 1);
    open(kLucy, 2);
    EXPECT_EQ(lily->unreadMessagesCount(lily->conversationForChatter(kLucy, false)), 0);
    lucySays("now");
    ASSERT_TRUE(driver().runUntil([&] { return shape().back() == "now"; }));
    EXPECT_EQ(lily->unreadMessagesCount(lily->conversationForChatter(kLucy, false)), 0);
}

TEST_F(ChatScreenTest, WhileCoveredAMessageStaysUnreadAndAPupilsPkIsPlainText)
{
    open(kLucy, 0);
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    driver().settle();
    lucySays("while away");
    ASSERT_TRUE(driver().runUntil([&] { return !shape().empty() && shape().back() == "while away"; }));
    EXPECT_EQ(lily->unreadMessagesCount(lily->conversationForChatter(kLucy, false)), 1);

    lucySays("pk", challengeExt(-2));
    settle();
    EXPECT_NE(shape().back(), "pk");
    lucySays("plain");
    ASSERT_TRUE(driver().runUntil([&] { return shape().back() == "plain"; }));
}

TEST_F(ChatScreenTest, ANoticeSendersChatWhileCoveredShowsChallengesOnly)
{
    open(kSystem, 0);
    settle();
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    driver().settle();
    noticeSays("news", {{"system", 1}});
    noticeSays("pk", challengeExt(-2));
    ASSERT_TRUE(driver().runUntil([&] { return lastModel() != nullptr; }));
    settle();
    ASSERT_EQ(shape().back(), "pk");
    EXPECT_TRUE(lastModel()->isPK);
    const auto rows = shape();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "news"), 0);
}

TEST_F(ChatScreenTest, TextWithAnEmojiGoesOutAsItsCodeAndAFailedOneIsResent)
{
    open(kLucy, 0);
    chat->composer().sendTextMessage("Hello Lucy 🌹");
    ASSERT_TRUE(driver().runUntil([&] { return lastModel() && lastModel()->status == 2; }));
    EXPECT_EQ(lastModel()->content, "Hello Lucy 🌹");
    const auto received = lucy->loadAllMessages(lucy->conversationForChatter(kMe, false));
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().text, "Hello Lucy [(F)]");

    imServer->failNextSend();
    chat->composer().sendTextMessage("again");
    ASSERT_TRUE(driver().runUntil([&] { return lastModel()->content == "again" && lastModel()->status == 3; }));
    auto* cell = cellOf(lastModel());
    ASSERT_NE(cell, nullptr);
    ASSERT_FALSE(cell->retryButton()->isHidden());
    ASSERT_TRUE(driver().tap(*cell->retryButton()));
    ASSERT_TRUE(driver().runUntil([&] { return lastModel()->status == 2; }));
    EXPECT_EQ(lucy->loadAllMessages(lucy->conversationForChatter(kMe, false)).back().text, "again");
}

TEST_F(ChatScreenTest, BlankTextAndALostFriendshipGiveTheirAlertsAndSendNothing)
{
    open(kLucy, 0);
    chat->composer().sendTextMessage(" \n\t ");
    ASSERT_NE(driver().topAlert(), nullptr);
    EXPECT_NE(driver().findByText("不能发送空白消息!"), nullptr);
    driver().pressAlertButton(0);
    imServer->removeBuddy(kMe, kLucy);
    bool fetched = false;
    lily->fetchBuddyList([&](auto, auto) { fetched = true; });
    ASSERT_TRUE(driver().runUntil([&] { return fetched; }));
    chat->composer().sendTextMessage("hi");
    EXPECT_NE(driver().findByText("你们当前还不是好友，不能聊天"), nullptr);
    driver().pressAlertButton(0);
    chat->moreViewPhotoAction(*chat->chatToolBar().moreView());
    EXPECT_NE(driver().findByText("你们当前还不是好友，不能发送图片"), nullptr);
    settle();
    EXPECT_EQ(storedCount(kLucy), 0u);
}

TEST_F(ChatScreenTest, CopyAndDeleteWorkOnEveryRowAndTakeALoneTimeRowWithThem)
{
    lucySays("first");
    driver().advance(300);
    lucySays("second");
    open(kLucy, 4);
    ASSERT_EQ(shape(), (std::vector<std::string>{"T", "first", "T", "second"}));
    chat->showMenuForRow(1);
    EXPECT_EQ(ui::EditMenu::shared().titles().size(), 2u);
    ASSERT_TRUE(ui::EditMenu::shared().choose(ui::EditMenu::shared().titles().front()));
    EXPECT_EQ(ui::Pasteboard::general().string(), "first");
    EXPECT_FALSE(chat->longPressRow());

    chat->showMenuForRow(3);
    ASSERT_TRUE(ui::EditMenu::shared().choose(ui::EditMenu::shared().titles().back()));
    EXPECT_EQ(shape(), (std::vector<std::string>{"T", "first"}));
    EXPECT_EQ(storedCount(kLucy), 1u);
}

TEST_F(ChatScreenTest, TheFirstMessageOfARebuiltListCanBeDeletedWithItsTimeRow)
{
    lucySays("only");
    open(kLucy, 2);
    chat->reloadData();
    settle();
    ASSERT_EQ(shape(), (std::vector<std::string>{"T", "only"}));
    chat->showMenuForRow(1);
    ASSERT_TRUE(ui::EditMenu::shared().choose(ui::EditMenu::shared().titles().back()));
    EXPECT_TRUE(shape().empty());
    EXPECT_EQ(storedCount(kLucy), 0u);
}

TEST_F(ChatScreenTest, AChallengeOffersOnlyDelete)
{
    open(kSystem, 0);
    noticeSays("pk", challengeExt(-2));
    ASSERT_TRUE(driver().runUntil([&] { return lastModel() != nullptr; }));
    settle();
    chat->showMenuForRow(chat->dataSource().size() - 1);
    EXPECT_EQ(ui::EditMenu::shared().titles().size(), 1u);
}

TEST_F(ChatScreenTest, LeavingAnEmptyConversationRemovesIt)
{
    navigation = driver().showInNavigation(std::make_shared<ui::ViewController>());
    chat = std::make_shared<ChatViewController>(kLucy, false);
    navigation->pushViewController(chat, false);
    driver().settle();
    settle();
    ASSERT_EQ(lily->loadAllConversations().size(), 1u);
    ASSERT_TRUE(driver().tap(*driver().findByName("back")));
    driver().advance(1);
    EXPECT_TRUE(lily->loadAllConversations().empty());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// The kit's metrics, counting how many texts were broken into lines.
class CountingMetrics : public ui::FontMetrics {
public:
    std::vector<std::string> breakLines(const std::string& utf8, const ui::Font& font, double maxWidth) const override
    {
        ++count;
        return ui::FontMetrics::breakLines(utf8, font, maxWidth);
    }
    mutable long count = 0;
};

// The table asks every row's height at each update: a text coming into a long open chat is laid out itself,
// not with every text above it again (2,000 texts at once froze a chat of 10,000 for over a minute).
TEST_F(ChatScreenTest, ATextComingIntoALongOpenChatLaysOutOnlyWhatItShows)
{
    constexpr int kHeld = 300, kComing = 10;
    const auto lucySends = [&](const std::string& words, int count) {
        for (int i = 1; i <= count; ++i) {
            auto draft = messageFrom(kLucy, svc::ImMessageBody::textBody(words + std::to_string(i)), nullptr, "");
            draft.chatter = kMe;
            lucy->sendMessage(draft);
        }
        return driver().runUntil([&] { return !shape().empty() && shape().back() == words + std::to_string(count); });
    };
    open(kLucy, 0);
    ASSERT_TRUE(lucySends("earlier text number ", kHeld));
    settle();
    auto metrics = std::make_shared<CountingMetrics>();
    ui::FontMetrics::install(metrics);
    const bool shown = lucySends("new text number ", kComing);
    settle();
    ui::FontMetrics::install(nullptr);
    ASSERT_TRUE(shown);
    EXPECT_LT(metrics->count, kHeld) << "line breaks for " << kComing << " texts coming into a chat of " << kHeld;
}

// Texts that come together into the open chat go into the table a whole batch the service tells
// (ImArrivalQueue::kBatch) or more at a time, never text by text, and are read.
TEST_F(ChatScreenTest, TextsComingTogetherAreAddedOneBatchAtATime)
{
    constexpr int kComing = 450;
    open(kLucy, 0);
    for (int i = 1; i <= kComing; ++i) {
        auto text = messageFrom(kLucy, svc::ImMessageBody::textBody("burst " + std::to_string(i)), nullptr, "");
        text.chatter = kMe;
        text.messageId = "burst-" + std::to_string(i);
        imServer->sendAs(kLucy, text);
    }
    std::set<std::size_t> seen;
    const auto messageRows = [&] {
        std::size_t count = 0;
        for (const auto& row : chat->dataSource()) count += std::holds_alternative<std::string>(row) ? 0 : 1;
        EXPECT_EQ(chat->tableView().numberOfRows(0), static_cast<int>(chat->dataSource().size()));
        seen.insert(count);
        return count;
    };
    ASSERT_TRUE(driver().runUntil([&] { return messageRows() == kComing; }));
    const std::set<std::size_t> batchEnds{0, 200, 400, 450};
    EXPECT_TRUE(std::includes(batchEnds.begin(), batchEnds.end(), seen.begin(), seen.end()))
        << "seen between turns: " << testing::PrintToString(seen);
    EXPECT_EQ(shape().back(), "burst 450");
    EXPECT_EQ(lily->unreadMessagesCount(lily->conversationForChatter(kLucy, false)), 0);
}

} // namespace
} // namespace chattest

// The chat while the IM server is out of reach from the sign-in on: a text to a friend on the school's list is
// kept (failed, with its retry) instead of the "not friends" alert, and once the server is back the retry
// sends it.
namespace chatofflinetest {
namespace {

using chattest::kLucy;
using chattest::kMe;

class ChatOfflineTest : public chattest::ChatScreenTest {
protected:
    // Lily signs in again while the server is away, with Lucy on her school friend list.
    void signInAway()
    {
        imServer->setReachable(false);
        signInAgain();
    }
    // Lily signs in again to the server as the test left it, with Lucy on her school friend list.
    void signInAgain()
    {
        bool out = false;
        lily->logoff(false, [&](auto) { out = true; });
        ASSERT_TRUE(driver().runUntil([&] { return out; }));
        lily = signIn(kMe);
        svc::ImClient::setShared(lily);
        AccountDefaults defaults(kMe);
        FriendsCache(defaults).rewrite(nlohmann::json::array({{{"userId", kLucy}, {"userName", "Lucy"}}}));
    }
};

TEST_F(ChatOfflineTest, AFriendsTextIsKeptWhileAwayAndSentOnceTheServerIsBack)
{
    signInAway();
    EXPECT_TRUE(lily->isLoggedIn());
    EXPECT_FALSE(lily->isConnected());
    EXPECT_EQ(lily->connectionState(), svc::kImConnecting) << "a try again is due";
    open(kLucy, 0);

    chat->composer().sendTextMessage("hi Lucy");
    settle();
    EXPECT_EQ(driver().topAlert(), nullptr) << "no \"not friends\" alert for a listed friend";
    ASSERT_EQ(storedCount(kLucy), 1u);
    ASSERT_TRUE(driver().runUntil([&] { return lastModel()->status == 3; })) << "failed, not lost";
    ChatRowCell* cell = cellOf(lastModel());
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->viewNamed("retryButton")->isHidden());

    driver().advance(1); // the first try again meets the server still away
    EXPECT_FALSE(lily->isConnected());
    imServer->setReachable(true);
    driver().advance(2);
    settle();
    EXPECT_TRUE(lily->isConnected());
    EXPECT_EQ(lily->connectionState(), svc::kImConnected);

    // The rows may be laid out again once the session is back; the failed one keeps its retry button.
    ASSERT_TRUE(driver().runUntil([&] { return cellOf(lastModel()) != nullptr; }));
    driver().tap(*cellOf(lastModel())->viewNamed("retryButton"));
    ASSERT_TRUE(driver().runUntil([&] { return lastModel()->status == 2; }));
    EXPECT_EQ(lucy->loadAllMessages(lucy->conversationForChatter(kMe, false)).back().text, "hi Lucy");
}

// Connected, but the server has not told its roster yet (it can come late, behind thousands of messages kept for
// the pupil on a loaded machine): the school's friend list says who may be written to until it has.
TEST_F(ChatOfflineTest, AFriendOnTheSchoolListCanBeWrittenToBeforeTheRosterCame)
{
    imServer->withholdRosters(true);
    signInAgain();
    bool fetched = false;
    lily->fetchBuddyList([&](auto, auto) { fetched = true; });
    ASSERT_TRUE(driver().runUntil([&] { return fetched; }));
    ASSERT_TRUE(lily->isConnected());
    ASSERT_FALSE(lily->isBuddyListKnown());
    ASSERT_TRUE(lily->buddyList().empty());

    open(kLucy, 0);
    chat->composer().sendTextMessage("ready");
    settle();
    EXPECT_EQ(driver().topAlert(), nullptr) << "no \"not friends\" alert for a friend on the school list";
    ASSERT_TRUE(driver().runUntil([&] { return lastModel() && lastModel()->status == 2; })) << "delivered";
    EXPECT_EQ(lucy->loadAllMessages(lucy->conversationForChatter(kMe, false)).back().text, "ready");

    // Once the roster came it decides: Lucy, no longer a friend on the server, is refused though the school
    // list (not yet fetched again) still has her.
    imServer->removeBuddy(kLucy, kMe);
    imServer->withholdRosters(false);
    fetched = false;
    lily->fetchBuddyList([&](auto, auto) { fetched = true; });
    ASSERT_TRUE(driver().runUntil([&] { return fetched; }));
    ASSERT_TRUE(lily->isBuddyListKnown());
    chat->composer().sendTextMessage("still there?");
    EXPECT_NE(driver().findByText("你们当前还不是好友，不能聊天"), nullptr);
    driver().pressAlertButton(0);
    settle();
    EXPECT_EQ(lucy->loadAllMessages(lucy->conversationForChatter(kMe, false)).back().text, "ready");
}

TEST_F(ChatOfflineTest, SomeoneOnNeitherListIsRefusedBeforeTheRosterCame)
{
    imServer->withholdRosters(true);
    signInAgain();
    ASSERT_TRUE(lily->isConnected());
    open("parlora_1003", 0);
    chat->composer().sendTextMessage("hello");
    EXPECT_NE(driver().findByText("你们当前还不是好友，不能聊天"), nullptr);
    driver().pressAlertButton(0);
    settle();
    EXPECT_EQ(storedCount("parlora_1003"), 0u);
}

TEST_F(ChatOfflineTest, AfterAReconnectTheChatStillStartsWithItsTimeRowInView)
{
    lucySays("earlier");
    bool out = false;
    lily->logoff(false, [&](auto) { out = true; });
    ASSERT_TRUE(driver().runUntil([&] { return out; }));
    auto kept = chattest::messageFrom(kLucy, svc::ImMessageBody::textBody("kept for you"), nullptr, "");
    kept.chatter = kMe;
    lucy->sendMessage(kept); // waits on the server while Lily is away
    settle();
    imServer->setReachable(false);
    lily = signIn(kMe);
    svc::ImClient::setShared(lily);
    open(kLucy, 2);
    ASSERT_EQ(shape(), (std::vector<std::string>{"T", "earlier"}));

    imServer->setReachable(true);
    driver().advance(1); // the try again finds the server, which hands over what it kept
    ASSERT_TRUE(driver().runUntil([&] { return lily->isConnected() && shape().back() == "kept for you"; }));
    settle();
    driver().settle();
    EXPECT_EQ(shape(), (std::vector<std::string>{"T", "earlier", "kept for you"}));
    EXPECT_EQ(chat->tableView().contentOffset().y, 0) << "the short chat shows its first row";
}

} // namespace
} // namespace chatofflinetest
