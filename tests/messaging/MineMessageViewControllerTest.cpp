// The conversation list over scripted IM conversations: the purge of read notices, the filter, the order,
// partners from the friends cache or a challenge, previews, times, badges, deleting and opening a chat.

#include "messaging/AccountDefaults.h"
#include "messaging/ChatListTableViewCell.h"
#include "messaging/ChatViewController.h"
#include "messaging/ConversationRows.h"
#include "messaging/FriendsCache.h"
#include "messaging/MineMessageViewController.h"
#include "messaging/NetworkConnectedView.h"
#include "core/AppClock.h"
#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/request/RequestManager.h"
#include "platform/foundation/Configuration.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetrics.h"
#include "support/DeviceScope.h"
#include "support/FakeImClient.h"
#include "support/ScreenTest.h"

namespace mine_message_view_controller_test {

using nlohmann::json;
using testsupport::FakeImClient;

// Tests the conversation list over a scripted IM client and this one configured notice sender.
// Each test pushes conversations into the client and then opens the screen, which deletes read
// notices, filters and sorts what is left and takes partner names from the friends cache or a
// challenge. chatters() gives the resulting order from the screen's data, row() the cell that
// shows it. Message times are counted back from `now`, taken once from the app clock when the
// fixture is built.
constexpr const char* kTeacher = "parlora_t2001";

// A text message at `seconds` after the test's start of day.
svc::ImMessage message(const std::string& id, const std::string& from, std::int64_t millis, json ext = nullptr,
                       bool read = false)
{
    // `millis` is used as the absolute timestamp, and the text is built from the id: "m1" gives
    // "hello m1". The chatter is left unset until conversation() fills it in.
    svc::ImMessage made{id, from, read, std::move(ext), "hello " + id, millis};
    // The same text goes into a body too; a test that needs another kind of message replaces the
    // body and leaves the text alone.
    made.bodies = {svc::ImMessageBody::textBody(made.text)};
    return made;
}

class MineMessageViewControllerTest : public testsupport::ScreenTest {
protected:
    // The notice sender and the shared client are set before the login, so whatever the login
    // starts already finds them. `im` is declared further down but is built before this body runs.
    MineMessageViewControllerTest()
    {
        auto values = fnd::Configuration::shared()->values();
        values["im"]["noticeSenders"] = {kTeacher};
        fnd::Configuration::setShared(std::make_shared<fnd::Configuration>(values, json::object()));
        net::Reachability::setFixedAnswer(true);
        svc::ImClient::setShared(im);
        im->login("parlora_1001", "secret", {});
        im->finishLogin();
        driver().settle();
        DataSource::sharedDataSource()->appInfo()->userName = "demo";
        // Message timestamps are in milliseconds, so the clock's seconds are multiplied by 1000.
        now = static_cast<std::int64_t>(AppClock::now().secondsSince1970 * 1000);
    }
    ~MineMessageViewControllerTest() override
    {
        RequestManager::releaseInstance(); // the chat it opened goes now, while its IM client is still there
        svc::ImClient::setShared(nullptr);
        net::Reachability::setFixedAnswer(std::nullopt);
    }
    // Stamps each message with its chatter and appends straight to the client's list, with no
    // event sent. The tests therefore call it before open().
    void conversation(const std::string& chatter, std::vector<svc::ImMessage> messages)
    {
        for (auto& one : messages) one.chatter = chatter;
        im->conversations.push_back({{chatter, false}, std::move(messages)});
    }
    std::shared_ptr<MineMessageViewController> open()
    {
        screen = std::make_shared<MineMessageViewController>();
        navigation = driver().showInNavigation(screen);
        driver().settle();
        return screen;
    }
    std::vector<std::string> chatters()
    {
        std::vector<std::string> all;
        for (const auto& one : screen->dataSource()) all.push_back(one.chatter);
        return all;
    }
    // Passes over cells that are not in a view at the moment, and gives null when the row has no
    // cell on screen.
    ChatListTableViewCell* row(int index)
    {
        for (auto* cell : driver().findAll<ChatListTableViewCell>())
            if (cell->indexPath.row == index && cell->superview()) return cell;
        return nullptr;
    }
    std::shared_ptr<FakeImClient> im = std::make_shared<FakeImClient>();
    std::shared_ptr<MineMessageViewController> screen;
    std::shared_ptr<ui::NavigationController> navigation;
    std::int64_t now = 0;
};

TEST_F(MineMessageViewControllerTest, NoticesArePurgedAndConversationsListedNewestFirst)
{
    conversation("parlora_1002", {message("m1", "parlora_1002", now - 60000)});
    conversation("parlora_1003", {message("m2", "parlora_1003", now - 1000)});
    // Only read notices: the conversation disappears.
    conversation(kTeacher, {message("n1", kTeacher, now - 500, {{"check", "1"}}, true),
                            message("n2", kTeacher, now - 400, {{"system", "1"}}, true)});
    // An unread homework notice keeps its conversation out; a read one goes.
    conversation("parlora_t2002", {message("h1", "parlora_t2002", now - 300, {{"homework", "1"}}, false)});
    open();
    // Only kTeacher is a configured notice sender, so the homework key from parlora_t2002 does not
    // make its message a notice. It comes first at now - 300, ahead of now - 1000 and now - 60000.
    EXPECT_EQ(chatters(), (std::vector<std::string>{"parlora_t2002", "parlora_1003", "parlora_1002"}))
        << "a pupil's message with notice keys is plain chat";
    // The read notices must be gone from the client itself, not just missing from the rows.
    EXPECT_TRUE(im->loadAllMessages({kTeacher, false}).empty());
}

// Reading decides deletion: n1 is read and goes, n2 and n3 are unread and stay in the client.
// Notices alone do not make a row, so the list is empty and shows its empty text.
TEST_F(MineMessageViewControllerTest, UnreadNoticesOfASenderStayAndKeepTheirConversationOut)
{
    conversation(kTeacher, {message("n1", kTeacher, now - 500, {{"homework", "1"}}, true),
                            message("n2", kTeacher, now - 400, {{"homework", "1"}}, false),
                            message("n3", kTeacher, now - 300, {{"check", "1"}}, false)});
    open();
    EXPECT_TRUE(chatters().empty());
    const auto left = im->loadAllMessages({kTeacher, false});
    ASSERT_EQ(left.size(), 2u) << "the read homework notice is deleted, the unread notices stay for the hub";
    EXPECT_EQ(left[0].messageId, "n2");
    EXPECT_NE(driver().findByText("暂无消息"), nullptr);
}

TEST_F(MineMessageViewControllerTest, RowsShowPartnerPreviewTimeAndBadge)
{
    AccountDefaults defaults("parlora_1001");
    // Written for the signed-in account before the screen opens, so the first rows can already be
    // named from it.
    FriendsCache(defaults).rewrite(json::array({{{"userId", "parlora_1002"}, {"realname", "Lucy"}, {"headUrl", "http://h/2.jpg"}}}));
    std::vector<svc::ImMessage> lucy;
    // Ten unread messages one millisecond apart, all newer than the challenge a day back, so Lucy
    // is row 0 and her badge reads 10.
    for (int i = 0; i < 10; ++i) lucy.push_back(message("l" + std::to_string(i), "parlora_1002", now - 100000 + i));
    // The newest message gets a picture body while its text stays "hello l9"; the preview [图片]
    // shows that the body decides, not the text.
    lucy.back().bodies = {svc::ImMessageBody{}};
    lucy.back().bodies[0].type = svc::ImBodyType::Picture;
    conversation("parlora_1002", lucy);
    // The signed-in userName is "demo", which is the toName here, so the row takes the other side,
    // "tom". The challenge travels as a JSON string inside the message's ext.
    const json pk = {{"fromName", "tom"}, {"toName", "demo"}, {"fromHeadUrl", "http://h/3.jpg"}, {"toHeadUrl", "x"}};
    // A challenge comes from a notice sender.
    conversation(kTeacher, {message("p1", kTeacher, now - 86400000, {{"pk", pk.dump()}, {"pkId", "77"}})});
    open();
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->nameLable().text(), "Lucy");
    EXPECT_EQ(row(0)->detailLable().text(), "[图片]");
    EXPECT_EQ(row(0)->unreadLabel().text(), "10");
    EXPECT_EQ(row(0)->unreadLabel().font().size, 12);
    ASSERT_NE(row(1), nullptr);
    EXPECT_EQ(row(1)->nameLable().text(), "tom") << "the other side of the challenge";
    // rfind from position 0 tests for a prefix: 86400000 ms is one day, so the time starts with
    // 昨天, whatever follows it.
    EXPECT_EQ(row(1)->timeLabel().text().rfind("昨天", 0), 0u);

    driver().tap(*row(0));
    driver().settle();
    auto* chat = dynamic_cast<ChatViewController*>(navigation->topViewController());
    ASSERT_NE(chat, nullptr);
    // The chat loads its history on a queue of its own: the test waits for it rather than ending under it.
    ASSERT_TRUE(driver().runUntil([&] { return chat->tableView().numberOfSections() > 0 && chat->tableView().numberOfRows(0) > 0; }));
    // Id, name and head picture reach the chat from the row, the last two as they stand in the
    // friends cache.
    EXPECT_EQ(chat->chatter(), "parlora_1002");
    EXPECT_EQ(chat->title(), "Lucy");
    EXPECT_EQ(chat->headerImageUrl(), "http://h/2.jpg");
}

// The school's friend list may come after the list is shown (its request races the pupil's tap): the rows name
// their friends as soon as it is written, with no other event to wait for.
TEST_F(MineMessageViewControllerTest, AFriendListArrivingAfterTheListIsShownNamesItsRows)
{
    conversation("parlora_1002", {message("l1", "parlora_1002", now - 1000)});
    conversation("parlora_1003", {message("t1", "parlora_1003", now - 2000)});
    open();
    ASSERT_NE(row(0), nullptr);
    // With no entry in the friends cache the row falls back to this general name, as an unknown
    // partner still needs one.
    EXPECT_EQ(row(0)->nameLable().text(), "你的同学");
    AccountDefaults defaults("parlora_1001");
    FriendsCache(defaults).rewrite(json::array({{{"userId", "parlora_1002"}, {"realname", "Lucy"}}}));
    driver().settle();
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->nameLable().text(), "Lucy");
    EXPECT_EQ(row(1)->nameLable().text(), "你的同学") << "not on the friend list";
    // A rewrite takes the whole friend list and does not add to it, so Lucy is given again beside
    // Tom.
    FriendsCache(defaults).rewrite(json::array({{{"userId", "parlora_1002"}, {"realname", "Lucy"}},
                                                {{"userId", "parlora_1003"}, {"realname", "Tom"}}}));
    driver().settle();
    EXPECT_EQ(row(1)->nameLable().text(), "Tom") << "a later list names its new friends too";
}

TEST_F(MineMessageViewControllerTest, BadgeFontsAndTimes)
{
    // The pairs sit at the edges of the ranges: 1 and 8 give 13, 9 alone gives 10, 10 and 98 give
    // 12, 99 and 150 give 10. Zero gives no size, matching the hidden badge below.
    const std::pair<std::int64_t, double> fonts[] = {{0, 0}, {1, 13}, {8, 13}, {9, 10}, {10, 12}, {98, 12}, {99, 10}, {150, 10}};
    for (const auto& [count, size] : fonts) EXPECT_EQ(ConversationRows::badgeFontSize(count), size) << count;
    ChatListTableViewCell cell;
    cell.setContentWithDictionary({{"unreadCount", 150}});
    EXPECT_EQ(cell.unreadLabel().text(), "150") << "no cap";
    EXPECT_EQ(cell.nameLable().text(), "你的同学");
    cell.setContentWithDictionary({{"unreadCount", 0}});
    EXPECT_TRUE(cell.unreadLabel().isHidden());

    // Three days back is neither today nor yesterday, so the full date of ten characters is used;
    // a message from now shows just five characters of time.
    svc::ImMessage old = message("o", "x", now - 3LL * 86400000);
    EXPECT_EQ(ConversationRows::lastMessageTime(old).size(), 10u) << "yyyy-MM-dd";
    EXPECT_EQ(ConversationRows::lastMessageTime(message("t", "x", now)).size(), 5u) << "HH:mm";
    // A conversation may have no last message; both texts are then empty.
    EXPECT_EQ(ConversationRows::lastMessageTime(std::nullopt), "");
    EXPECT_EQ(ConversationRows::subTitleMessage(std::nullopt), "");
}

TEST_F(MineMessageViewControllerTest, TheBadgeWidensToShowItsWholeCount)
{
    for (const ui::Device& device : {ui::Device::phone320x568(), ui::Device::tablet768x1024()}) {
        // In force before the cell is built, so the cell is laid out for this device's width.
        testsupport::DeviceScope scope(device);
        ChatListTableViewCell cell;
        cell.setContentWithDictionary({{"unreadCount", 1}});
        // Copied by value as the measure for the wider badges, since the same label changes its
        // frame with each count.
        const ui::Rect circle = cell.unreadLabel().frame();
        const double preview = cell.detailLable().frame().size.width;
        EXPECT_EQ(circle.size.width, circle.size.height) << "one digit keeps the round badge";
        // The first count repeats the reference, 99 is the last with two digits, and 10000 needs a
        // clearly wider badge.
        for (const std::int64_t count : {1, 99, 10000}) {
            cell.setContentWithDictionary({{"unreadCount", count}});
            ui::Label& badge = cell.unreadLabel();
            const ui::Rect frame = badge.frame();
            const std::string where = std::to_string(count) + " on " + device.pixelSizeName();
            ASSERT_EQ(badge.text(), std::to_string(count)) << where;
            // Wrapping the text to the badge's own width must give the text back as a single line;
            // a badge that is too narrow would split it.
            EXPECT_EQ(ui::TextMetrics().wrap(badge.text(), badge.font(), frame.size.width),
                      std::vector<std::string>{badge.text()})
                << where << ": the count is painted whole on one line, not shortened";
            EXPECT_GE(frame.size.width, ui::TextMetrics().lineSize(badge.text(), badge.font()).width) << where;
            EXPECT_EQ(frame.size.height, circle.size.height) << where;
            EXPECT_EQ(frame.origin.y, circle.origin.y) << where;
            // The right end stays put and the badge grows to the left: 6 points wider means
            // starting 6 points further left. It thus moves towards the preview, which has to give
            // up width to stay clear of it.
            EXPECT_EQ(frame.origin.x + frame.size.width, circle.origin.x + circle.size.width)
                << where << ": same right end";
            EXPECT_EQ(badge.layer().cornerRadius, frame.size.height / 2) << where << ": round ends";
            EXPECT_GE(frame.origin.x, cell.detailLable().frame().origin.x + cell.detailLable().frame().size.width)
                << where << ": clear of the preview";
        }
        // The same cell goes from 10000 to 0, as a reused one would. The preview width taken away
        // for the wide badge must come back.
        cell.setContentWithDictionary({{"unreadCount", 0}});
        EXPECT_EQ(cell.detailLable().frame().size.width, preview)
            << "a reused row without a wide badge has its whole preview";
    }
}

TEST_F(MineMessageViewControllerTest, SwipingDeletesTheConversationForGood)
{
    conversation("parlora_1002", {message("m1", "parlora_1002", now - 60000)});
    conversation("parlora_1003", {message("m2", "parlora_1003", now - 1000)});
    open();
    // Row 0 is the newest conversation, parlora_1003, so parlora_1002 is the one left.
    screen->commitEditing(screen->tableView(), ui::TableViewCellEditingStyle::Delete, {0, 0});
    driver().settle();
    EXPECT_EQ(chatters(), std::vector<std::string>{"parlora_1002"});
    // Builds the rows from the client again: a conversation removed only from the screen would
    // come back here.
    screen->refreshDataSource();
    EXPECT_EQ(chatters(), std::vector<std::string>{"parlora_1002"});
}

TEST_F(MineMessageViewControllerTest, OfflineViewUntilTheReloadFindsTheHost)
{
    conversation("parlora_1002", {message("m1", "parlora_1002", now - 60000)});
    // Set before the screen opens, so that the check at its appearance finds no host.
    net::Reachability::setFixedAnswer(false);
    open();
    EXPECT_EQ(driver().findAll<NetworkConnectedView>().size(), 1u);
    // The conversation is already in the client, but the table reports no rows as long as the
    // offline view covers it; after the reload the same conversation is the one row.
    EXPECT_EQ(screen->tableView().numberOfRows(0), 0);
    net::Reachability::setFixedAnswer(true);
    driver().tap("重新加载");
    driver().settle();
    EXPECT_TRUE(driver().findAll<NetworkConnectedView>().empty());
    EXPECT_EQ(screen->tableView().numberOfRows(0), 1);
}

}  // namespace mine_message_view_controller_test
