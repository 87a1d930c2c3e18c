// The friend list: request 64 at each appearance, the per-account friends cache, swipes, deleting with its
// checks and the deletion the school did not confirm, the offline view.

#include "FriendScreensFixture.h"

#include "core/HeadPicture.h"
#include "messaging/ChatViewController.h"
#include "messaging/FriendsCache.h"
#include "messaging/MineFriendViewController.h"
#include "messaging/MineFriendsTableViewCell.h"
#include "messaging/NetworkConnectedView.h"
#include "messaging/PersonalViewController.h"
#include "platform/services/UnavailableImClient.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "support/TestPaths.h"

#include <fstream>
#include <iterator>

namespace friendstest {
namespace mine_friend_view_controller_test {

using Swipe = ui::SwipeGestureRecognizer::Direction;

// Tests the friend list against a fake school server and an IM service on which Lily, the pupil
// acting, and Lucy are already friends. open() shows a new screen and waits for its showMyFriends
// request; the reply fills friendsArray() and the cache of the signed-in account. A deletion goes
// to the IM service and to the school, and one the school did not confirm stays pending in the
// cache. Special replies and failures must be set before the step that sends the request.
class MineFriendViewControllerTest : public FriendScreensFixture {
protected:
    // Each settle lets the IM step before it arrive: Lily's request must have reached Lucy before
    // she accepts it. Lily is made the acting pupil last, because the tests open the screen and
    // read the cache as her.
    MineFriendViewControllerTest()
    {
        // Lily and Lucy are friends on the IM service as at the school.
        lily.im->addBuddy(lucy.imUser, "demo|parlora_1002", nullptr);
        settle();
        actAs(lucy);
        lucy.im->acceptBuddyRequest(lily.imUser, nullptr);
        settle();
        actAs(lily);
    }
    // The reply is captured by copy, so the handler does not depend on the caller's object, and it
    // answers each later request until the handler is replaced.
    void answerFriends(json reply)
    {
        server().setHandler("showMyFriends", [reply](const schoolserver::SchoolServer::Request&) {
            return schoolserver::SchoolServer::Reply{200, reply.dump()};
        });
    }
    std::shared_ptr<MineFriendViewController> open()
    {
        screen = std::make_shared<MineFriendViewController>();
        // On a second open() the earlier request is already counted, say 1. Waiting for more than
        // that number makes sure the wait ends on the new screen's own request and not on the old
        // one.
        const std::size_t asked = sent("showMyFriends").size(); // before the screen asks
        navigation = driver().showInNavigation(screen);
        EXPECT_TRUE(waitFor([&] { return sent("showMyFriends").size() > asked && !driver().hud(); }));
        settle();
        return screen;
    }
    // Looks only at cells on screen that are not hidden, and gives null if none of them has this
    // index.
    MineFriendsTableViewCell* row(int index)
    {
        for (auto* cell : driver().findAll<MineFriendsTableViewCell>())
            if (cell->indexPath.row == index && !cell->isHidden()) return cell;
        return nullptr;
    }
    // Reads the cache by the pupil's IM user, whoever is acting at the moment, so a test can look
    // at another pupil's cache without switching.
    json cache(const Pupil& pupil)
    {
        AccountDefaults defaults(pupil.imUser);
        return FriendsCache(defaults).all();
    }
    std::shared_ptr<MineFriendViewController> screen;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(MineFriendViewControllerTest, TheReplyFillsListAndCacheOfThisPupilOnly)
{
    // Two of the three records share parlora_1002. The list keeps all three as rows, while the
    // cache is keyed by userId and ends with two entries.
    const json twice = json::array({{{"userId", "parlora_1002"}, {"realname", "Lucy"}, {"headUrl", ""}, {"sex", "2"}},
                                    {{"userId", "parlora_1003"}, {"realname", "Tom"}, {"headUrl", ""}, {"sex", "1"}},
                                    {{"userId", "parlora_1002"}, {"realname", "Lucy B"}, {"headUrl", nullptr}, {"sex", "2"}}});
    answerFriends(twice);
    open();
    EXPECT_EQ(screen->friendsArray().size(), 3u) << "both records of one friend are rows";
    ASSERT_NE(row(2), nullptr);
    EXPECT_EQ(row(2)->userNameLable().text(), "Lucy B");
    const json kept = cache(lily);
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept["parlora_1002"]["realname"], "Lucy B") << "the later record wins";
    // The later record replaces the earlier one whole: the empty headUrl of the first record is
    // not carried over, the key is simply absent.
    EXPECT_FALSE(kept["parlora_1002"].contains("headUrl")) << "a null the defaults cannot hold is dropped";
    // The rows are 0 to 2, so 3 names no row: nothing has been swiped yet.
    EXPECT_EQ(screen->selectedRow(), 3);
    EXPECT_TRUE(cache(tom).empty()) << "another pupil on the device sees none of it";

    // An empty reply is a valid answer, not a failure: it must empty the cache as well as the
    // list.
    answerFriends(json::array());
    navigation->popViewController(false);
    open();
    EXPECT_TRUE(screen->friendsArray().empty());
    EXPECT_TRUE(cache(lily).empty());
    EXPECT_TRUE(shows(screen->view(), "还没有好友，点右上角添加吧"));
}

TEST_F(MineFriendViewControllerTest, RowsOpenTheChatAndTheFriendsPage)
{
    open();
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->userNameLable().text(), "Lucy");
    driver().tap(row(0)->friendPageButton());
    settle();
    auto* page = dynamic_cast<PersonalViewController*>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->userId(), "parlora_1002");
    EXPECT_EQ(page->userName(), "Lucy");
    navigation->popViewController(false);
    settle();
    // Coming back asks the school for the list again, so the test waits until it is filled and the
    // HUD is gone; selecting row 0 needs a row to be there.
    ASSERT_TRUE(waitFor([&] { return !screen->friendsArray().empty() && !driver().hud(); }));
    settle();
    screen->didSelectRow(screen->tableView(), {0, 0});
    settle();
    auto* chat = dynamic_cast<ChatViewController*>(navigation->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->chatter(), "parlora_1002");
    EXPECT_FALSE(chat->isGroup());
    EXPECT_EQ(chat->title(), "Lucy");
}

TEST_F(MineFriendViewControllerTest, TappingTheChatButtonOpensTheChatWithThatFriend)
{
    // Two friends, with the second one tapped, so a chat opened for the wrong row would show up as
    // parlora_1002.
    answerFriends(json::array({{{"userId", "parlora_1002"}, {"realname", "Lucy"}, {"headUrl", ""}},
                               {{"userId", "parlora_1003"}, {"realname", "Tom"}, {"headUrl", ""}}}));
    open();
    ASSERT_NE(row(1), nullptr);
    ui::Button& chatButton = row(1)->beginChatButton();
    ASSERT_EQ(chatButton.currentTitle(), "聊天");
    // Where a finger lands on the button, as a pupil taps it.
    ASSERT_TRUE(driver().tapAt(chatButton.convertPointTo(chatButton.bounds().center(), nullptr)));
    auto* chat = dynamic_cast<ChatViewController*>(navigation->topViewController());
    ASSERT_NE(chat, nullptr) << "the chat button left the friend list on top";
    EXPECT_EQ(chat->chatter(), "parlora_1003");
    EXPECT_EQ(chat->title(), "Tom");
    EXPECT_FALSE(chat->isGroup());
}

TEST_F(MineFriendViewControllerTest, OneRowAtATimeShowsItsDeleteButton)
{
    answerFriends(json::array({{{"userId", "parlora_1002"}, {"realname", "Lucy"}},
                               {{"userId", "parlora_1003"}, {"realname", "Tom"}}}));
    open();
    driver().swipe(row(0)->contentView(), Swipe::Left);
    EXPECT_FALSE(row(0)->deleteButton().isHidden());
    EXPECT_TRUE(row(0)->beginChatButton().isHidden());
    // Swiping the second row must also switch the first one back; otherwise two delete buttons
    // would be open at once.
    driver().swipe(row(1)->contentView(), Swipe::Left);
    EXPECT_TRUE(row(0)->deleteButton().isHidden()) << "the first row is switched back";
    EXPECT_FALSE(row(0)->beginChatButton().isHidden());
    EXPECT_FALSE(row(1)->deleteButton().isHidden());
    driver().swipe(row(1)->contentView(), Swipe::Right);
    EXPECT_TRUE(row(1)->deleteButton().isHidden());
    // The row stays recorded after it is swiped back, so selectedRow() alone does not tell whether
    // a delete button is showing.
    EXPECT_EQ(screen->selectedRow(), 1);
}

TEST_F(MineFriendViewControllerTest, DeletingAfterConfirmingRemovesTheFriendEverywhere)
{
    // Lucy's friend request comes in first, so that the null looked up for her at the end shows
    // the deletion clearing it.
    NoticeRouter::routeFriendRequest(lucy.imUser, std::string("lucy|parlora_1001"));
    open();
    driver().swipe(row(0)->contentView(), Swipe::Left);
    driver().tap(row(0)->deleteButton());
    ASSERT_NE(driver().topAlert(), nullptr);
    EXPECT_EQ(driver().topAlert()->message(), "即将删除好友，是否确认？");
    // Button 1 is 取消 and button 0 confirms. Cancelling also hides the delete button again, which
    // is why the row is swiped a second time below.
    driver().pressAlertButton(1);
    settle();
    EXPECT_TRUE(sent("delFriend").empty()) << "取消 deletes nothing";
    EXPECT_TRUE(row(0)->deleteButton().isHidden());

    driver().swipe(row(0)->contentView(), Swipe::Left);
    driver().tap(row(0)->deleteButton());
    driver().pressAlertButton(0);
    ASSERT_TRUE(waitFor([&] { return hinted("删除好友成功"); }));
    // The friend's id parlora_1002 is split for the school: "parlora" goes first and "1002" last.
    EXPECT_EQ(sent("delFriend").at(0).paras, json({"parlora", "demo", "Lily2026", "1002"}));
    EXPECT_TRUE(screen->friendsArray().empty());
    EXPECT_EQ(imServer->followState(lily.imUser, lucy.imUser), svc::ImFollowState::None);
    EXPECT_EQ(ApplyFriendViewController::shareController()->loadDataSourceFromLocalDB(lucy.imUser), nullptr);
    EXPECT_TRUE(kept("delFriend").size() == 1);
}

TEST_F(MineFriendViewControllerTest, ADeletionTheSchoolMissedIsSentAgainAndKeepsTheFriendOut)
{
    open();
    // Only the school fails. The IM service has already dropped the friendship by the time the
    // failure is hinted, so the two sides disagree until the school confirms.
    failAction("delFriend");
    driver().swipe(row(0)->contentView(), Swipe::Left);
    driver().tap(row(0)->deleteButton());
    driver().pressAlertButton(0);
    ASSERT_TRUE(waitFor([&] { return hinted("删除好友失败"); }));
    EXPECT_EQ(sent("delFriend").size(), 1u);
    EXPECT_EQ(imServer->followState(lily.imUser, lucy.imUser), svc::ImFollowState::None);
    // The school still lists Lucy; the list does not while the deletion is pending, and it is sent again.
    navigation->popViewController(false);
    open();
    ASSERT_TRUE(waitFor([&] { return sent("delFriend").size() == 2; }));
    settle();
    EXPECT_TRUE(screen->friendsArray().empty());
    restore("delFriend");
    open();
    ASSERT_TRUE(waitFor([&] { return hinted("删除好友成功"); }));
    // One request from the delete button, one from the second appearance, which still failed, and
    // one from this appearance, which succeeded.
    EXPECT_EQ(sent("delFriend").size(), 3u) << "sent again at each appearance until the school confirms";
    AccountDefaults defaults(lily.imUser);
    // Once confirmed, the deletion must leave the pending list; a leftover entry would be sent
    // again and would keep the friend out of the list.
    EXPECT_TRUE(FriendsCache(defaults).pendingDeletions().empty());
}

TEST_F(MineFriendViewControllerTest, ADeleteAfterARefreshMovedTheRowDeletesNothing)
{
    answerFriends(json::array({{{"userId", "parlora_1002"}, {"realname", "Lucy"}},
                               {{"userId", "parlora_1003"}, {"realname", "Tom"}}}));
    open();
    driver().swipe(row(0)->contentView(), Swipe::Left);
    driver().tap(row(0)->deleteButton());
    // While the question is open a refresh puts Tom in the first row.
    answerFriends(json::array({{{"userId", "parlora_1003"}, {"realname", "Tom"}}}));
    // This notification makes the screen ask for its friends again. The new reply is set before it
    // is posted, and the alert stays open meanwhile.
    fnd::NotificationCenter::defaultCenter().post("setUpBuddyList");
    ASSERT_TRUE(waitFor([&] { return screen->friendsArray().size() == 1; }));
    // The question was asked about Lucy, but row 0 is now Tom. Confirming must delete neither: no
    // request goes out and the friendship with Lucy is still mutual.
    driver().pressAlertButton(0);
    settle();
    EXPECT_TRUE(hinted("删除好友失败"));
    EXPECT_TRUE(sent("delFriend").empty());
    EXPECT_EQ(imServer->followState(lily.imUser, lucy.imUser), svc::ImFollowState::Both);
}

TEST_F(MineFriendViewControllerTest, AFailedListWithTheHostDownShowsOneOfflineViewUntilAReply)
{
    failAction("showMyFriends");
    net::Reachability::setFixedAnswer(false);
    open();
    settle();
    // Two events ask for the offline view here, and the second must not stack another one on top.
    EXPECT_EQ(driver().findAll<NetworkConnectedView>().size(), 1u) << "the appearance probe and the failure: one view";
    EXPECT_TRUE(driver().findByText("无网络"));
    restore("showMyFriends");
    // Both the reply and the reachability are put right before the reload is tapped, since the
    // offline view goes and the rows come back only when the host answers and the list arrives.
    net::Reachability::setFixedAnswer(true);
    driver().tap("重新加载");
    ASSERT_TRUE(waitFor([&] { return driver().findAll<NetworkConnectedView>().empty(); }));
    ASSERT_TRUE(waitFor([&] { return screen->friendsArray().size() == 1; }));
}

TEST_F(MineFriendViewControllerTest, HeadPicturesAgeByTheScreensLimit)
{
    const std::string png = [] {
        std::ifstream in(std::string(PARLORA_RESOURCES_DIR) + "/Pictures/checked.png", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Stops here if the picture could not be read, instead of letting the cases run with empty
    // data.
    ASSERT_FALSE(png.empty());
    const std::string url = server().baseUrl() + "/heads/parlora/1002.jpg";
    auto& cache = ui::ImageCache::shared();
    struct Case {
        double limit, age;
        bool kept;
    };
    // The limits are inclusive and tested one second to each side: at 7200 seconds a list picture
    // is kept and at 7201 it is dropped; on a page the same happens at 300 and 301.
    const Case cases[] = {{HeadPicture::kListAge, 7200, true}, {HeadPicture::kListAge, 7201, false},
                          {HeadPicture::kPageAge, 300, true},  {HeadPicture::kPageAge, 301, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(cache.store(url, png));
        // Moves the test clock on, so the picture ages without any real waiting.
        env().clock().advance(fnd::seconds(c.age));
        ui::ImageView view;
        HeadPicture::show(view, url, c.limit);
        EXPECT_EQ(cache.storedDate(url).has_value(), c.kept) << c.limit << " " << c.age;
        // Memory and disk are both emptied, so each case starts without a picture or date left by
        // the one before.
        cache.clearMemory();
        cache.clearDisk();
    }
}

}  // namespace mine_friend_view_controller_test
} // namespace friendstest
