// The IM connection bar of the messaging screens over the in-process IM server: its words follow the
// session's state, the content makes room for it, and a cold start with the server away ends with the bar
// gone, what was kept for the pupil shown and a message sent.

#include "messaging/ChatListTableViewCell.h"
#include "messaging/ConnectionStateBar.h"
#include "messaging/FriendsCache.h"
#include "messaging/MineMessageViewController.h"
#include "messaging/chat/ChatComposer.h"
#include "messaging/chat/ChatScreenFixture.h"
#include "messaging/chat/ChatTitleBar.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <optional>

namespace connection_state_bar_test {
namespace {

using chattest::kLucy;
using chattest::kMe;

class ConnectionStateBarTest : public chattest::ChatScreenTest {
protected:
    ConnectionStateBarTest() { net::Reachability::setFixedAnswer(true); }
    ~ConnectionStateBarTest() override
    {
        if (list) svc::ImClient::shared().removeListener(list.get());
        net::Reachability::setFixedAnswer(std::nullopt);
    }

    // The conversation list over `client`, which becomes the installed one.
    void showList(const std::shared_ptr<svc::ImService>& client)
    {
        svc::ImClient::setShared(client);
        list = std::make_shared<MineMessageViewController>();
        navigation = driver().showInNavigation(list);
        driver().settle();
    }
    // What the list's bar says; none while it is hidden.
    std::optional<std::string> barText() const
    {
        const ConnectionStateBar* bar = list->connectionStateBar();
        if (!bar || bar->isHidden() || !bar->window()) return std::nullopt;
        return bar->label().text();
    }
    double listTableTop() const { return list->view().viewNamed("tableView")->frame().origin.y; }

    // Lily's client signs out, so that the next sign-in starts cold.
    void signOutLily()
    {
        bool out = false;
        lily->logoff(false, [&](auto) { out = true; });
        ASSERT_TRUE(driver().runUntil([&] { return out; }));
    }

    std::shared_ptr<MineMessageViewController> list;
};

enum class Road { SignInUnderWay, TryingAgainAfterAWait, LoginRefused, Connected };

TEST_F(ConnectionStateBarTest, TheBarTellsTheSessionsStateAndTheListMakesRoomForIt)
{
    struct Case {
        Road road;
        const char* name;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {Road::SignInUnderWay, "the first connection under way", "连接中…"},
        {Road::TryingAgainAfterAWait, "the server away, a try again due", "连接中…"},
        {Road::LoginRefused, "down with no try due", "未连接"},
        {Road::Connected, "connected", std::nullopt},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        signOutLily();
        imServer->setReachable(one.road != Road::TryingAgainAfterAWait);
        auto client = svc::ImService::make(imServer->makeTransport());
        showList(client);
        bool answered = false;
        const std::string password = one.road == Road::LoginRefused ? "wrong" : std::string(kMe) + "-pw";
        client->login(kMe, password, [&](auto, auto) { answered = true; });
        if (one.road != Road::SignInUnderWay) {
            ASSERT_TRUE(driver().runUntil([&] { return answered; }));
            driver().advance(0.5); // within the first wait before a try again
            settle();
        }
        EXPECT_EQ(barText(), one.text);
        EXPECT_EQ(listTableTop(), one.text ? ConnectionStateBar::height() : 0) << "the rows start below the bar";
        // The next case starts from a client of its own.
        svc::ImClient::shared().removeListener(list.get());
        list.reset();
        navigation.reset();
        ASSERT_TRUE(driver().runUntil([&] { return answered; }));
        lily = client;
        imServer->setReachable(true);
    }
}

TEST_F(ConnectionStateBarTest, AColdStartWithTheServerAwayShowsWhatWasKeptOnceItIsBackAndSends)
{
    signOutLily();
    lucy->sendMessage([] {
        auto draft = chattest::messageFrom(kLucy, svc::ImMessageBody::textBody("kept for you"), nullptr, "");
        draft.chatter = kMe;
        return draft;
    }());
    settle();
    imServer->setReachable(false);
    lily = svc::ImService::make(imServer->makeTransport());
    lily->setIsAutoFetchBuddyList(true); // as the application's IM start-up asks
    bool answered = false;
    lily->login(kMe, std::string(kMe) + "-pw", [&](auto, auto) { answered = true; });
    ASSERT_TRUE(driver().runUntil([&] { return answered; }));
    AccountDefaults defaults(kMe);
    FriendsCache(defaults).rewrite(nlohmann::json::array({{{"userId", kLucy}, {"userName", "Lucy"}}}));
    showList(lily);
    EXPECT_TRUE(lily->isLoggedIn());
    EXPECT_EQ(barText(), "连接中…");
    EXPECT_TRUE(list->dataSource().empty()) << "nothing kept here yet";

    driver().advance(1); // the first try again meets the server still away
    EXPECT_EQ(barText(), "连接中…");
    imServer->setReachable(true);
    driver().advance(2);
    settle();
    ASSERT_TRUE(lily->isConnected()) << "signed in once the server is back";
    EXPECT_EQ(barText(), std::nullopt);
    EXPECT_EQ(listTableTop(), 0);
    ASSERT_EQ(list->dataSource().size(), 1u) << "Lucy's conversation, kept by the server";
    EXPECT_EQ(list->dataSource().front().chatter, kLucy);

    // Opened from the list, the chat shows her message under no bar and sends.
    auto* row = driver().find<ChatListTableViewCell>();
    ASSERT_NE(row, nullptr);
    driver().tap(*row);
    ASSERT_TRUE(driver().runUntil([&] {
        auto* top = navigation->topViewController();
        chat = top ? std::dynamic_pointer_cast<ChatViewController>(top->shared_from_this()) : nullptr;
        return chat && !shape().empty();
    }));
    settle();
    EXPECT_EQ(shape().back(), "kept for you");
    EXPECT_EQ(chat->connectionStateBar()->isHidden(), true);
    EXPECT_EQ(chat->tableView().frame().origin.y, ChatTitleBar::height());
    chat->composer().sendTextMessage("I am back");
    ASSERT_TRUE(driver().runUntil([&] { return lastModel()->content == "I am back" && lastModel()->status == 2; }))
        << "delivered";
    EXPECT_EQ(lucy->loadAllMessages(lucy->conversationForChatter(kMe, false)).back().text, "I am back");
}

TEST_F(ConnectionStateBarTest, TheChatMovesItsRowsBelowTheBarWhileTheConnectionIsRemade)
{
    open(kLucy, 0);
    ASSERT_TRUE(chat->connectionStateBar()->isHidden());
    EXPECT_EQ(chat->tableView().frame().origin.y, ChatTitleBar::height());

    imServer->dropConnection(kMe); // the transport makes the stream again after its own wait
    settle();
    ASSERT_FALSE(chat->connectionStateBar()->isHidden());
    EXPECT_EQ(chat->connectionStateBar()->label().text(), "连接中…");
    EXPECT_EQ(chat->tableView().frame().origin.y, ChatTitleBar::height() + ConnectionStateBar::height());
    EXPECT_EQ(chat->tableView().frame().size.height + chat->tableView().frame().origin.y,
              chat->chatToolBar().frame().origin.y) << "down to the input bar";
}

} // namespace
} // namespace connection_state_bar_test
