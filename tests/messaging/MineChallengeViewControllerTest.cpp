// The challenge lists: storing challenge messages, the rows by result, check-in, refusal and the result screen.

#include "MessagingScreenTest.h"

#include "messaging/ChallengeState.h"
#include "messaging/MineChallengeTableViewCell.h"
#include "messaging/MineChallengeViewController.h"
#include "messaging/NullDataView.h"
#include "messaging/NoticeRouter.h"
#include "messaging/QMSideViewController.h"
#include "messaging/chat/RefuseChallengeViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "vocabulary/ShouYeViewController.h"

namespace messagingtest {
namespace mine_challenge_view_controller_test {

// Feeds challenge records into the shared challenge list and checks its rows, its unread count and
// the screens its buttons open. A test builds a record with challenge(), stores it through
// addNewChallengeSource, shows the list and reads cells back through row(), which reloads the
// table first so the cells match the records. The refusal tests set the server's reply to
// getInviteResult before they tap, because that reply decides between the refusal screen and an
// alert.
class MineChallengeTest : public MessagingScreenTest {
protected:
    // The base fixture's constructor runs before this initialiser, so the notice store and the
    // signed-in IM user are in place when the shared list is first fetched here.
    std::shared_ptr<MineChallengeViewController> list = MineChallengeViewController::shareController();

    // The challenge message from the notice sender: `vs`, id, result, sent at `seconds` past a fixed moment.
    static NoticeRecord challenge(int vs, const std::string& id, int result = -2, int seconds = 0)
    {
        // `vs` picks the direction: 0 lands in mineAcceptChallengeSource (section 0), 1 in
        // mineChallengeSource (section 1). The default result -2 reads back as kWaiting, while 0
        // and 1 stand for finished challenges in these tests.
        nlohmann::json pk = {{"vs", vs},           {"pkId", id},         {"result", result},
                             {"fromName", "Lucy"}, {"fromHeadUrl", ""},  {"fromScore", 80},
                             {"toName", "Tom"},    {"toHeadUrl", ""},    {"toScore", 0},
                             {"bookName", "Grade 3 words"}};
        // The message id takes in id, direction and seconds, while pkId stays the bare id. So
        // challenge(0, "pk-1", -2, 5) is message "msg-pk-1-0-5", a different message about the
        // same challenge as "msg-pk-1-0-0".
        return *NoticeRouter::challengeRecord(
            notice("msg-" + id + "-" + std::to_string(vs) + "-" + std::to_string(seconds), {{"pk", pk.dump()}, {"pkId", id}},
                   "", 1'700'000'000'000 + seconds * 1000));
    }
    // Gives null when the row has no cell of this type. Each call reloads the table, so a cell
    // fetched earlier may no longer stand for its row; the tests fetch it again after each change.
    MineChallengeTableViewCell* row(int section, int index)
    {
        list->tableView().reloadData();
        list->tableView().layoutIfNeeded();
        return dynamic_cast<MineChallengeTableViewCell*>(list->tableView().cellForRow({section, index}));
    }
    // A result of 1 confirms the refusal, 0 declines it.
    void answerRefusalsWith(int result) { server().setReply("getInviteResult", {200, "{\"result\": " + std::to_string(result) + "}"}); }
};

TEST_F(MineChallengeTest, ANewReceivedChallengeLandsOnTopWithADotAndTheHubCountGrows)
{
    auto hub = std::make_shared<QMSideViewController>();
    showHome(hub);
    EXPECT_EQ(hub->unreadPKCount(), 0);
    // Both records carry the same time, so the order comes from arrival: the one added last is row
    // 0. "old" has result 1 and is already finished, which is why the hub counts 1 and not 2.
    list->addNewChallengeSource(challenge(0, "old", 1, 0));
    list->addNewChallengeSource(challenge(0, "pk-1"));
    hub->setSystemUnreadCount();
    EXPECT_EQ(hub->unreadPKCount(), 1);
    show(list);
    EXPECT_EQ(list->title(), "我的挑战");
    ASSERT_EQ(list->tableView().numberOfRows(MineChallengeViewController::kReceivedSection), 2);
    auto* first = row(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->userNameLable().text(), "Lucy 向你发起挑战");
    EXPECT_EQ(first->challengeDiscriptionLable().text(), "    Grade 3 words");
    EXPECT_FALSE(first->redIcon().isHidden());
    EXPECT_FALSE(first->refuseButton().isHidden());
    EXPECT_FALSE(first->checkInButton().isHidden());
    EXPECT_TRUE(first->checkResultButton().isHidden());
    // This reloads the table, so `first` is not read again after it.
    auto* finished = row(0, 1);
    EXPECT_TRUE(finished->redIcon().isHidden());
    EXPECT_FALSE(finished->checkResultButton().isHidden());
    EXPECT_NE(driver().findByText("被挑战"), nullptr);
    EXPECT_NE(driver().findByText("主动挑战"), nullptr);
    // The streamed part runs only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

TEST_F(MineChallengeTest, TheSamePayloadTwiceIsOneRecordAndBothDirectionsOfOneIdAreTwo)
{
    list->addNewChallengeSource(challenge(0, "pk-1"));
    // Same direction and pkId five seconds later: no second row, but the time moves to
    // 1'700'000'000'000 + 5 * 1000. The record after it differs only in `vs` and therefore gets a
    // row in the other list, which makes two unread.
    list->addNewChallengeSource(challenge(0, "pk-1", -2, 5));
    list->addNewChallengeSource(challenge(1, "pk-1"));
    ASSERT_EQ(list->mineAcceptChallengeSource().rows().size(), 1u);
    EXPECT_EQ(list->mineAcceptChallengeSource().rows()[0].time, 1'700'000'005'000) << "the time is renewed";
    ASSERT_EQ(list->mineChallengeSource().rows().size(), 1u);
    EXPECT_EQ(list->unreadCount(), 2);
    list->addNewChallengeSource(challenge(0, "pk-1", 0, 9));
    EXPECT_EQ(ChallengeState::result(list->mineAcceptChallengeSource().rows()[0]), 0);
    EXPECT_EQ(list->unreadCount(), 1) << "a finished challenge is read";
    // Reads the lists again from the store, which shows that the merging holds there and not just
    // in memory.
    list->loadChallengeSourceFromLocalDB();
    EXPECT_EQ(list->mineAcceptChallengeSource().rows().size(), 1u);
    EXPECT_EQ(list->mineChallengeSource().rows().size(), 1u);
}

TEST_F(MineChallengeTest, CheckInOpensTheVocabularyHubWithTheIdAndALaterWaitingMessageLeavesItAccepted)
{
    list->addNewChallengeSource(challenge(0, "pk-1"));
    show(list);
    ASSERT_TRUE(driver().tap(row(0, 0)->checkInButton()));
    driver().advance(1);
    auto* hub = dynamic_cast<ShouYeViewController*>(top());
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->chanllengeID(), "pk-1");
    back();
    auto* checkedIn = row(0, 0);
    EXPECT_TRUE(checkedIn->redIcon().isHidden());
    EXPECT_FALSE(checkedIn->refuseButton().isHidden()) << "still answerable";
    EXPECT_FALSE(checkedIn->checkInButton().isHidden());
    EXPECT_EQ(list->unreadCount(), 0);

    // This message still says -2, thirty seconds later. Only the time is taken over; the accepted
    // state is kept, otherwise the row would turn unread again.
    list->addNewChallengeSource(challenge(0, "pk-1", -2, 30));
    const NoticeRecord& stored = list->mineAcceptChallengeSource().rows()[0];
    EXPECT_EQ(ChallengeState::result(stored), ChallengeState::kAccepted);
    EXPECT_EQ(stored.time, 1'700'000'030'000);
    EXPECT_EQ(list->unreadCount(), 0);
}

TEST_F(MineChallengeTest, AConfirmedRefusalTurnsTheRowToCheckResultAndOpensTheRefusalScreen)
{
    answerRefusalsWith(1);
    list->addNewChallengeSource(challenge(0, "pk-1"));
    show(list);
    ASSERT_TRUE(driver().tap(row(0, 0)->refuseButton()));
    // The second tap comes before the reply has been handled, and the single getInviteResult
    // counted below shows that it sent nothing.
    ASSERT_TRUE(driver().tap(row(0, 0)->refuseButton())) << "tapped again while on its way";
    ASSERT_TRUE(driver().runUntil([&] { return dynamic_cast<RefuseChallengeViewController*>(top()) != nullptr; }));
    EXPECT_EQ(sent("getInviteResult"), 1u);
    const auto request = server().requests().back();
    // The braces make the JSON array ["1", "pk-1"]; the outer parentheses keep the macro from
    // splitting its arguments at the comma.
    EXPECT_EQ(request.paras, (nlohmann::json{"1", "pk-1"}));
    // Cannot be null here, since the wait above ended on this very cast.
    auto* result = dynamic_cast<RefuseChallengeViewController*>(top());
    EXPECT_TRUE(result->isRefuse());
    EXPECT_EQ(ChallengeState::result(result->entity()), ChallengeState::kRefusedHere);
    back();
    auto* refused = row(0, 0);
    EXPECT_FALSE(refused->checkResultButton().isHidden());
    EXPECT_TRUE(refused->refuseButton().isHidden());
}

TEST_F(MineChallengeTest, ADeclinedRefusalAlertsAndCanBeSentAgain)
{
    answerRefusalsWith(0);
    list->addNewChallengeSource(challenge(0, "pk-1"));
    show(list);
    ASSERT_TRUE(driver().tap(row(0, 0)->refuseButton()));
    ASSERT_TRUE(driver().runUntil([&] { return driver().topAlert() != nullptr; }));
    EXPECT_NE(driver().findByText("拒绝拒绝挑战失败，请重新再试失败"), nullptr);
    ASSERT_TRUE(driver().pressAlertButton(0));
    driver().advance(1);
    // A declined refusal leaves the record waiting, so the refuse button is still there for the
    // second try, which the changed reply then confirms.
    EXPECT_EQ(ChallengeState::result(list->mineAcceptChallengeSource().rows()[0]), ChallengeState::kWaiting);
    answerRefusalsWith(1);
    ASSERT_TRUE(driver().tap(row(0, 0)->refuseButton()));
    ASSERT_TRUE(driver().runUntil([&] { return dynamic_cast<RefuseChallengeViewController*>(top()) != nullptr; }));
    EXPECT_EQ(sent("getInviteResult"), 2u);
}

TEST_F(MineChallengeTest, AFailedRefusalOfflineSaysSoAndCanBeSentAgain)
{
    server().setReply("getInviteResult", {500, "down"});
    list->addNewChallengeSource(challenge(0, "pk-1"));
    show(list);
    // The fake server still answers, with 500; together with the unreachable host this leads to
    // the network message.
    net::Reachability::setFixedAnswer(false);
    ASSERT_TRUE(driver().tap(row(0, 0)->refuseButton()));
    ASSERT_TRUE(driver().runUntil([&] { return driver().findByText("请检查网络") != nullptr; }));
    ASSERT_TRUE(driver().pressAlertButton(0));
    // The id of the refusal under way must be cleared after a failure too, so that the next tap is
    // sent and the count reaches 2.
    EXPECT_FALSE(list->refusingChallengeId().has_value());
    ASSERT_TRUE(driver().tap(row(0, 0)->refuseButton()));
    EXPECT_TRUE(waitForSent("getInviteResult", 2));
}

TEST_F(MineChallengeTest, CheckResultMarksTheRowReadAndOpensTheOutcome)
{
    // Direction 1 puts the record in section 1, whose rows name the pupil who was challenged.
    // Result 1 opens the same screen as a refusal does, but with isRefuse() false.
    list->addNewChallengeSource(challenge(1, "pk-9", 1));
    show(list);
    auto* sentRow = row(1, 0);
    ASSERT_NE(sentRow, nullptr);
    EXPECT_EQ(sentRow->userNameLable().text(), "我向Tom发起挑战");
    ASSERT_TRUE(driver().tap(sentRow->checkResultButton()));
    driver().advance(1);
    auto* result = dynamic_cast<RefuseChallengeViewController*>(top());
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->isRefuse());
}

TEST_F(MineChallengeTest, AnotherPupilSeesOnlyTheirChallengesAndAnEmptyListShowsTheEmptyView)
{
    list->addNewChallengeSource(challenge(0, "pk-1"));
    signInIm("school3_77");
    show(list);
    EXPECT_EQ(list->tableView().numberOfRows(0), 0);
    EXPECT_EQ(list->tableView().numberOfRows(1), 0);
    EXPECT_FALSE(list->nullDataView().isHidden());
    // Signing in empties the notice lists and loads them for the new user, so the record that
    // comes back for the first pupil can only have been kept in the store.
    signInIm("school3_42");
    EXPECT_EQ(list->mineAcceptChallengeSource().rows().size(), 1u);
}

}  // namespace mine_challenge_view_controller_test
} // namespace messagingtest
