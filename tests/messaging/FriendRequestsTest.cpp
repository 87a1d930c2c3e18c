// Friend requests from one pupil to another through the IM server and the school: asking from the add-friend
// screen, the request list where it is accepted or refused, and the acceptance the school has to confirm.

#include "FriendScreensFixture.h"

#include "messaging/AddNewFriendTableViewCell.h"
#include "messaging/AddNewFriendViewController.h"
#include "messaging/ApplyFriendTableViewCell.h"
#include "messaging/FriendRequestState.h"
#include "messaging/MineFriendViewController.h"
#include "platform/ui/TableView.h"

namespace friendstest {
namespace friend_requests_test {

// Plays both ends of a friend request in one process: actAs() switches the shared IM client, the
// account and the notice lists from one pupil to the other. A request sent from the add-friend
// screen travels over the IM server to the routing listener and into the shared request list,
// where a row's buttons answer it. Accepting takes two steps, first the IM service and then the
// school's addFriend, and several tests stop between them. Screens are opened again after a switch
// of pupil, since they show the state of whoever is acting.
class FriendRequestsTest : public FriendScreensFixture {
protected:
    // Tom's row on Lily's add-friend screen, the screen shown.
    AddNewFriendTableViewCell* classmateRow(const std::string& name)
    {
        // Searches the cells now in the view tree, so the screen has to be open. Without a match
        // it gives nullptr, which callers that use the row at once do not expect.
        for (auto* cell : driver().findAll<AddNewFriendTableViewCell>())
            if (cell->userNameLable().text() == name) return cell;
        return nullptr;
    }
    std::shared_ptr<AddNewFriendViewController> openAddFriend()
    {
        auto screen = std::make_shared<AddNewFriendViewController>();
        driver().showInNavigation(screen);
        // Both conditions matter: the students can be there while the HUD is still up, and the
        // rows are to be tapped next.
        EXPECT_TRUE(waitFor([&] { return !screen->studentsArray().empty() && !driver().hud(); }));
        settle();
        return screen;
    }
    // Lily asks Tom; Tom signs in afterwards and finds the request.
    void lilyAsksTom()
    {
        // Leaves Tom as the acting pupil. He signs in only at the last step, after the request was
        // sent, and actAs() then clears the lists and reloads them, so the entry the tests find
        // has been through the store.
        actAs(lily);
        openAddFriend();
        driver().tap(classmateRow("Tom")->addNewFriendButton());
        ASSERT_TRUE(waitFor([&] { return hinted("好友请求已发送"); }));
        actAs(tom);
    }
    ApplyFriendTableViewCell* requestRow(int row)
    {
        // Hidden cells are passed over because a cell out of use can still carry an index path
        // equal to the one wanted.
        for (auto* cell : driver().findAll<ApplyFriendTableViewCell>())
            if (cell->indexPath.row == row && !cell->isHidden()) return cell;
        return nullptr;
    }
    std::shared_ptr<ApplyFriendViewController> openRequests()
    {
        // This is the one shared list that NoticeRouter fills, not a new screen, so its entries
        // are there before it is shown.
        auto list = ApplyFriendViewController::shareController();
        driver().showInNavigation(list);
        settle();
        return list;
    }
};

TEST_F(FriendRequestsTest, AskingAcceptingAndTheAskersFriendListMeet)
{
    lilyAsksTom();
    // Lily's side: the row waits, Tom is in her sent record.
    actAs(lily);
    // A new screen is opened, so the waiting state has to come from what was kept about the
    // request and not from the screen that sent it.
    openAddFriend();
    EXPECT_TRUE(classmateRow("Tom")->addNewFriendButton().isHidden());
    EXPECT_EQ(classmateRow("Tom")->addedLable().text(), "等待验证");
    EXPECT_TRUE(AccountDefaults(lily.imUser).hasSentRequest(tom.imUser));
    // Lily and Lucy are the one pair of friends in the site data the fixture writes.
    EXPECT_EQ(classmateRow("Lucy")->addedLable().text(), "添加成功") << "already a friend";

    // Tom's side: one untreated entry at the top with Lily's user name.
    actAs(tom);
    auto list = openRequests();
    ASSERT_EQ(list->dataSource().rows().size(), 1u);
    EXPECT_EQ(list->untreatedCount(), 1);
    ASSERT_NE(requestRow(0), nullptr);
    EXPECT_EQ(requestRow(0)->userNameLable().text(), "demo");
    EXPECT_FALSE(requestRow(0)->refuseButton().isHidden());

    driver().tap(requestRow(0)->addButton());
    ASSERT_TRUE(waitFor([&] { return hinted("添加好友成功"); }));
    ASSERT_EQ(sent("addFriend").size(), 1u);
    // The parameters are the school domain, Tom's own user name and password, and the applicant's
    // id without its domain prefix: "parlora_1001" becomes "1001".
    EXPECT_EQ(sent("addFriend")[0].paras, json({"parlora", "tom", "Tom2026", "1001"})) << "the plain id of the applicant";
    EXPECT_EQ(requestRow(0)->statueLabel().text(), "已是好友");
    EXPECT_EQ(imServer->followState(tom.imUser, lily.imUser), svc::ImFollowState::Both);

    // Lily's friend list now shows Tom, caches him, and drops him from her sent record.
    actAs(lily);
    auto friends = std::make_shared<MineFriendViewController>();
    driver().showInNavigation(friends);
    // Two friends are expected: Lucy from the site data and Tom from the acceptance just
    // confirmed.
    ASSERT_TRUE(waitFor([&] { return friends->friendsArray().size() == 2; }));
    settle();
    EXPECT_TRUE(shows(friends->view(), "Tom"));
    // The same record held Tom while he had not answered; loading the friend list is what clears
    // it.
    EXPECT_FALSE(AccountDefaults(lily.imUser).hasSentRequest(tom.imUser));
    EXPECT_TRUE(AccountDefaults(lily.imUser).value(AccountDefaults::kFriends).asDictionary().count(tom.imUser));
}

TEST_F(FriendRequestsTest, ARefusalTreatsTheEntryWithoutTheSchool)
{
    lilyAsksTom();
    auto list = openRequests();
    ASSERT_NE(requestRow(0), nullptr);
    driver().tap(requestRow(0)->refuseButton());
    // The refusal is answered over the IM service, so the count drops only after the loop has run.
    // The row itself stays and shows its outcome.
    ASSERT_TRUE(waitFor([&] { return list->untreatedCount() == 0; }));
    settle();
    EXPECT_EQ(requestRow(0)->statueLabel().text(), "已拒绝");
    EXPECT_TRUE(sent("addFriend").empty());
    EXPECT_EQ(imServer->followState(lily.imUser, tom.imUser), svc::ImFollowState::None);
}

TEST_F(FriendRequestsTest, AnAcceptanceTheSchoolRefusedIsOfferedAgainAsARetryOfTheSchoolAlone)
{
    lilyAsksTom();
    // The school fails from here on while the IM server keeps working, which splits the acceptance
    // between its two steps.
    failAction("addFriend");
    openRequests();
    driver().tap(requestRow(0)->addButton());
    ASSERT_TRUE(waitFor([&] { return hinted("添加失败,请检查网络"); }));
    // Accepted on the IM service, not confirmed: the row offers the acceptance again, without refusing.
    const NoticeRecord& entry = ApplyFriendViewController::shareController()->dataSource().rows().at(0);
    EXPECT_EQ(FriendRequestState::of(entry), FriendRequestState::AcceptedUnconfirmed);
    EXPECT_FALSE(requestRow(0)->addButton().isHidden());
    EXPECT_TRUE(requestRow(0)->refuseButton().isHidden());
    // Fails only if the label is both visible and says they are friends; a leftover text in a
    // hidden label does no harm.
    EXPECT_FALSE(requestRow(0)->statueLabel().text() == "已是好友" && !requestRow(0)->statueLabel().isHidden());

    restore("addFriend");
    // Counted before the second tap, so the comparison does not depend on what the failed attempt
    // left in the log.
    const std::size_t before = sent("addFriend").size();
    driver().tap(requestRow(0)->addButton());
    ASSERT_TRUE(waitFor([&] { return hinted("添加好友成功"); }));
    EXPECT_EQ(sent("addFriend").size(), before + 1) << "the retry sends request 63 only";
    EXPECT_EQ(requestRow(0)->statueLabel().text(), "已是好友");
    // The entry is looked up again instead of through the earlier reference, which might not
    // survive a change to the rows.
    EXPECT_EQ(FriendRequestState::of(ApplyFriendViewController::shareController()->dataSource().rows().at(0)),
              FriendRequestState::Accepted);
}

TEST_F(FriendRequestsTest, TheIMStepRunsWhileTheLoopGoesOnBehindTheHud)
{
    lilyAsksTom();
    auto list = openRequests();
    // The acceptance returns before the IM service answers; the HUD says what is going on.
    list->applyCellAddFriendAtIndexPath({0, 0});
    // Nothing has run the loop since the call, so the HUD must have been put up by the call
    // itself.
    auto huds = ui::ProgressHUD::visibleHUDs();
    ASSERT_FALSE(huds.empty());
    EXPECT_EQ(huds.back()->labelText(), "正在发送申请...");
    EXPECT_TRUE(sent("addFriend").empty()) << "the school hears of it only after the IM acceptance";
    ASSERT_TRUE(waitFor([&] { return !sent("addFriend").empty(); }));
}

TEST_F(FriendRequestsTest, TwoRequestsFromOnePersonLeaveOneEntryWithTheFirstText)
{
    actAs(tom);
    auto list = ApplyFriendViewController::shareController();
    // The router is called directly, without the IM server. The part before the bar is the text
    // shown as the reason: "demo|parlora_1003" gives "demo".
    NoticeRouter::routeFriendRequest(lily.imUser, std::string("demo|parlora_1003"));
    NoticeRouter::routeFriendRequest(lucy.imUser, std::string("lucy|parlora_1003"));
    NoticeRouter::routeFriendRequest(lily.imUser, std::string("again|parlora_1003"));
    NoticeRouter::routeFriendRequest("parlora_1004", std::nullopt);
    const auto& rows = list->dataSource().rows();
    // Four requests make three rows. Lily's second one moves her entry above Lucy's but keeps the
    // first text, so the order ends as parlora_1004, Lily, Lucy.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].id, lily.imUser);
    EXPECT_EQ(FriendRequestState::reason(rows[1]), "demo");
    EXPECT_EQ(FriendRequestState::reason(rows[0]), "parlora_1004 请求加你为好友") << "a request without a message";
    EXPECT_EQ(list->untreatedCount(), 3);
    // The list survives a new login from the store, newest first.
    MessagingScreens::clearNoticeLists();
    // Clearing empties the list in memory only; the reload brings all three entries back from the
    // store.
    EXPECT_TRUE(list->dataSource().rows().empty());
    MessagingScreens::reloadNoticeLists();
    EXPECT_EQ(list->dataSource().rows().size(), 3u);
    EXPECT_EQ(list->dataSource().rows()[0].id, "parlora_1004");
}

TEST_F(FriendRequestsTest, AnOpenRequestFromThePersonLeadsToTheRequestList)
{
    lilyAsksTom();
    // Tom, asked by Lily, tries to ask her in turn.
    auto screen = std::make_shared<AddNewFriendViewController>();
    auto navigation = driver().showInNavigation(screen);
    ASSERT_TRUE(waitFor([&] { return !screen->studentsArray().empty() && !driver().hud(); }));
    settle();
    driver().tap(classmateRow("Lily")->addNewFriendButton());
    // The tap ends in an alert instead of a request, because Lily's own request to Tom is still
    // open. Button 1 opens the list, and nothing is entered in Tom's sent record.
    ASSERT_NE(driver().topAlert(), nullptr);
    EXPECT_EQ(driver().topAlert()->message(), "有此好友尚未处理的请求");
    driver().pressAlertButton(1);
    settle();
    EXPECT_EQ(navigation->topViewController(), ApplyFriendViewController::shareController().get());
    EXPECT_FALSE(AccountDefaults(tom.imUser).hasSentRequest(lily.imUser));

    // Leaving the list by its back button tells the hub to recount.
    int recounts = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver("setupUntreatedApplyCount", nullptr,
                                                                      [&](const fnd::Notification&) { ++recounts; });
    ApplyFriendViewController::shareController()->backAction();
    settle();
    // The observer captures the local `recounts` by reference, so it has to be removed before the
    // test returns.
    fnd::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(recounts, 1);
    EXPECT_EQ(navigation->topViewController(), screen.get());
}

TEST_F(FriendRequestsTest, AFailedIMRequestRecordsNothing)
{
    auto screen = openAddFriend();
    // The connection drops only after the screen has loaded its students, so the IM request is the
    // step that fails. The row keeps its button and the person can be asked again.
    imServer->dropConnection(lily.imUser);
    settle();
    driver().tap(classmateRow("Tom")->addNewFriendButton());
    ASSERT_TRUE(waitFor([&] { return hinted("验证失败，请检查网络"); }));
    EXPECT_FALSE(AccountDefaults(lily.imUser).hasSentRequest(tom.imUser));
    EXPECT_FALSE(classmateRow("Tom")->addNewFriendButton().isHidden());
}

}  // namespace friend_requests_test
} // namespace friendstest
