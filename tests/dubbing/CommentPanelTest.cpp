// The comment panel of a work's page through the driver: pages of six with the footer's button, comments with
// apostrophes, threads opened once, replies addressed to the thread's comment, deletions of the pupil's own
// records, and replies that find their comment by id after the list changed.
#include "WorkCommentsTest.h"

#include "dubbing/YCRouterEvents.h"
#include "platform/ui/Device.h"

namespace dubbingtest {
namespace {

// The device can only be chosen through the fixture's constructor options, so the tablet case
// needs its own fixture class to pass these on.
testsupport::ScreenEnvironment::Options tablet()
{
    testsupport::ScreenEnvironment::Options options;
    options.device = ui::Device::tablet768x1024();
    return options;
}

// Holds the paging scenarios as a member, so the phone fixture and the tablet fixture derived from
// it run the same checks at two screen sizes.
class CommentPanelTest : public WorkCommentsTest {
protected:
    CommentPanelTest() = default;
    explicit CommentPanelTest(const testsupport::ScreenEnvironment::Options& options) : WorkCommentsTest(options) {}

    // Gives the page numbers in the order they were requested. The third parameter of the request
    // is the page, sent as a string, so expectations compare with "1" and not 1.
    std::vector<std::string> pagesAsked()
    {
        std::vector<std::string> asked;
        for (const auto& request : sent("getDubbingRecordMessageForPhone"))
            asked.push_back(request.paras[2].get<std::string>());
        return asked;
    }
    // Loads the next page through the real button. An ASSERT in this void helper leaves only the
    // helper, so the calling test carries on with its own checks after a failure here.
    void pressMore()
    {
        // Counted before the tap, so the wait at the end is for exactly one further request,
        // however many earlier pages or cases have already sent.
        const std::size_t before = sent("getDubbingRecordMessageForPhone").size();
        ASSERT_NE(panel().footerButton(), nullptr);
        ui::TableView& table = panel().tableView();
        // The button lies in the table's footer and has to be scrolled into view before it can be
        // tapped. Content 700 high in a table 400 high scrolls to 300; content shorter than the
        // table would give a negative offset, hence the clamp to 0.
        table.setContentOffset({0, std::max(0.0, table.contentSize().height - table.bounds().height())});
        EXPECT_TRUE(driver().tap(*panel().footerButton()));
        EXPECT_TRUE(settleAfter("getDubbingRecordMessageForPhone", before + 1));
    }

    // The footer's button through short, full, failed and empty pages.
    void checkPaging()
    {
        // The served pages must be in place before the panel opens, because opening it sends the
        // first request. Four comments are fewer than a page of six, so there is nothing further
        // to offer.
        setPages({comments(1, 4)});
        openPanel();
        // Every comment is a section of its own, not a row: row 0 is the comment, and the replies
        // of an opened thread follow from row 1.
        EXPECT_EQ(panel().tableView().numberOfSections(), 4);
        EXPECT_TRUE(panel().footerButton()->isHidden()) << "4 comments";
        navigation->popViewController(false);
        driver().settle();

        // A full first page of six brings the button out. The second page holds only two, which
        // marks the end: 6 + 2 = 8 comments, and the button changes its title and is disabled.
        setPages({comments(1, 6), comments(7, 2)});
        openPanel();
        EXPECT_FALSE(panel().footerButton()->isHidden());
        EXPECT_EQ(panel().footerButton()->title(ui::Normal), "更多评论");
        pressMore();
        EXPECT_EQ(panel().list().dataArray.size(), 8u);
        EXPECT_EQ(panel().footerButton()->title(ui::Normal), "没有更多了");
        EXPECT_FALSE(panel().footerButton()->isEnabled());
        navigation->popViewController(false);
        driver().settle();

        // A second page that is also full does not prove the end, so at 12 comments the button
        // keeps its title and stays enabled.
        setPages({comments(1, 6), comments(7, 6)});
        openPanel();
        pressMore();
        EXPECT_EQ(panel().list().dataArray.size(), 12u);
        EXPECT_EQ(panel().footerButton()->title(ui::Normal), "更多评论");
        EXPECT_TRUE(panel().footerButton()->isEnabled());
        navigation->popViewController(false);
        driver().settle();

        // Drops the requests of the cases above, so that the page numbers compared below belong to
        // this case alone.
        server().clearRequests();
        // The second argument makes page 2 fail while page 1 still loads.
        setPages({comments(1, 6), comments(7, 2)}, 2);
        openPanel();
        pressMore();
        EXPECT_EQ(panel().list().page, 1) << "a failed page puts the counter back";
        // The same pages without the failure, so the next press is a retry.
        setPages({comments(1, 6), comments(7, 2)});
        pressMore();
        // Page 1 from opening, page 2 failed, page 2 again. Had the counter stayed at 2 after the
        // failure, the retry would ask for page 3 and comments 7 and 8 would never be shown.
        EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "2"}));
        EXPECT_EQ(panel().list().dataArray.size(), 8u);
        navigation->popViewController(false);
        driver().settle();

        // With no comments the table still has one section with one row, which carries the
        // placeholder text. The ASSERTs come first because the lookups of row 0 after them rely on
        // that row and its cell being there. This case leaves the panel open for the caller.
        setPages({});
        openPanel();
        ASSERT_EQ(panel().tableView().numberOfSections(), 1);
        ASSERT_EQ(panel().tableView().numberOfRows(0), 1);
        EXPECT_DOUBLE_EQ(panel().tableView().rectForRow({0, 0}).height(), 60);
        ASSERT_NE(panel().tableView().cellForRow({0, 0}), nullptr);
        EXPECT_EQ(panel().tableView().cellForRow({0, 0})->textLabel().text(), "暂无评论");
        EXPECT_TRUE(panel().footerButton()->isHidden());
    }
};

// Differs from its base only in the device.
class TabletCommentPanelTest : public CommentPanelTest {
protected:
    TabletCommentPanelTest() : CommentPanelTest(tablet()) {}
};

TEST_F(CommentPanelTest, PagesOfSixAndTheFooterButton) { checkPaging(); }

TEST_F(TabletCommentPanelTest, PagesOfSixAndTheFooterButton)
{
    // The last paging case does not pop the page, so the panel measured below is still open.
    checkPaging();
    // The panel leaves the film's picture and its name whole above it, as on a phone.
    const YCFilmVoiceDetailViews& views = page->views();
    // Together the three checks bracket the panel's top edge: not above the bottom of the name or
    // the picture, and not below the top of the praise view, which it therefore covers.
    EXPECT_GE(panel().frame().minY(), views.filmNameLabel->frame().maxY());
    EXPECT_GE(panel().frame().minY(), views.filmImageView->frame().maxY());
    EXPECT_LE(panel().frame().minY(), views.praiseView->frame().minY());
}

TEST_F(CommentPanelTest, TheCommentButtonSlidesThePanelInAndTheCloseButtonOut)
{
    setPages({comments(1, 2)});
    openPanel();
    EXPECT_DOUBLE_EQ(panel().frame().minY(), 220);
    EXPECT_FALSE(panel().isHidden());
    // The counts row lies wholly under the panel: the praise heart, raised to its view's top, peeks out nowhere.
    const YCFilmVoiceDetailViews& views = page->views();
    const ui::View* counts[] = {views.praiseView.get(), views.commentButton.get()};
    for (const ui::View* view : counts)
        EXPECT_GE(view->frame().minY(), panel().frame().minY());
    EXPECT_DOUBLE_EQ(panel().commentHeaderView().frame().minY(), 0);
    EXPECT_DOUBLE_EQ(panel().tableView().frame().minY(), 40);
    // While the panel is open the page beneath must not scroll; closing the panel has to give
    // scrolling back.
    EXPECT_FALSE(page->views().scrollView->scrollEnabled);
    // Taken before the panel closes, so that only a load caused by closing can satisfy the last
    // expectation.
    const std::size_t works = sent("findDubbingRecordForPhone").size();
    ASSERT_TRUE(driver().tap(*driver().findByName("closeCommentButton")));
    // Lets the slide finish before the end state is read: the panel is hidden and its table has
    // moved from 40 down to 1040.
    driver().advance(0.5);
    EXPECT_TRUE(panel().isHidden());
    EXPECT_DOUBLE_EQ(panel().tableView().frame().minY(), 1040);
    EXPECT_TRUE(page->views().scrollView->scrollEnabled);
    EXPECT_TRUE(settleAfter("findDubbingRecordForPhone", works + 1)) << "the work is loaded again";
}

TEST_F(CommentPanelTest, AnApostropheTravelsAsAGraveAccentAndComesBackAsAnApostrophe)
{
    setPages({comments(1, 2)});
    openPanel();
    type(panel().textView(), "It's great");
    // The reload that follows a sent comment must already find the new one at the top, so the
    // pages are replaced before the send key. The served text has the grave accent, as the server
    // would have stored it.
    setPages({json::array({comment(50, 42, "It`s great"), comment(1), comment(2)})});
    // A line break is the send key of this field and does not become part of the text.
    panel().textView().insertText("\n");
    // The first request came from opening the panel, the second from the reload after sending.
    ASSERT_TRUE(settleAfter("getDubbingRecordMessageForPhone", 2));
    ASSERT_EQ(sent("saveCommentsForPhone").size(), 1u);
    // The parameters are positional and all strings. The domain, "42" and "pupil7" are the
    // signed-in pupil set up by DubbingScreenTest.
    EXPECT_EQ(sent("saveCommentsForPhone")[0].paras,
              json::array({"parlora", "It`s great", "42", "pupil7", "900", "7", "-1", "电影7"}));
    EXPECT_TRUE(hinted("评论成功"));
    ASSERT_NE(cell(0), nullptr);
    EXPECT_EQ(cell(0)->commentLb().text(), "It's great");
    EXPECT_EQ(panel().textView().text(), "");
    // The field is locked while a comment is being sent, so it must be editable again or no second
    // comment could be written.
    EXPECT_TRUE(panel().editable());
}

TEST_F(CommentPanelTest, AThreadOpensWithOneRequestAndAReplyToAReplyAddressesItsComment)
{
    // The last argument marks a comment that has replies; only such a row shows the expand button.
    setPages({json::array({comment(1), comment(2, 7, "有回复", true)})});
    setReplies(2, json::array({comment(21, 8, "回复一"), comment(22, 9, "回复二")}));
    openPanel();
    ASSERT_NE(cell(1), nullptr);
    EXPECT_TRUE(cell(0)->openMoreBtn().isHidden());
    EXPECT_FALSE(cell(1)->openMoreBtn().isHidden());
    EXPECT_EQ(cell(1)->openMoreBtn().title(ui::Normal), "展开");
    ASSERT_TRUE(driver().tap(cell(1)->openMoreBtn()));
    ASSERT_TRUE(settleAfter("getReplaytoMessageForPhone", 1));
    EXPECT_EQ(sent("getReplaytoMessageForPhone")[0].paras, json::array({"2", "parlora"}));
    // Three rows are the comment itself and its two replies.
    EXPECT_EQ(panel().tableView().numberOfRows(1), 3);
    EXPECT_EQ(cell(1)->openMoreBtn().title(ui::Normal), "收起");
    EXPECT_DOUBLE_EQ(cell(1, 2)->headImageViewLeading(), 64);
    driver().tap(cell(1)->openMoreBtn());
    driver().advance(0.5);
    EXPECT_EQ(panel().tableView().numberOfRows(1), 1);
    driver().tap(cell(1)->openMoreBtn());
    driver().advance(0.5);
    EXPECT_EQ(panel().tableView().numberOfRows(1), 3);
    EXPECT_EQ(sent("getReplaytoMessageForPhone").size(), 1u) << "replies already loaded are shown again";

    // A reply to the second reply: the bar addresses its writer, the request the thread's comment.
    ASSERT_TRUE(driver().tap(cell(1, 2)->replyBtn()));
    EXPECT_FALSE(bar().isHidden());
    EXPECT_EQ(bar().textView().text(), "回复@学生22:");
    // The text is added after the prefix that the bar already holds, and the line break then sends
    // both as one text.
    bar().textView().insertText("OK");
    bar().textView().insertText("\n");
    ASSERT_TRUE(settleAfter("getReplaytoMessageForPhone", 2));
    ASSERT_EQ(sent("saveReplyMessageForPhone").size(), 1u);
    // Reply 22 was tapped, yet the seventh parameter is "2" and the ninth 学生2, the thread's
    // comment and its writer. Only the text names 学生22.
    EXPECT_EQ(sent("saveReplyMessageForPhone")[0].paras,
              json::array({"parlora", "回复@学生22:OK", "42", "pupil7", "7", "7", "2", "电影7", "学生2", "-1"}));
    // After sending, just this thread's replies are fetched again, and the thread stays open.
    EXPECT_EQ(sent("getReplaytoMessageForPhone")[1].paras[0], "2");
    EXPECT_TRUE(bar().isHidden());
    EXPECT_EQ(bar().textView().text(), "");
    EXPECT_TRUE(panel().list().dataArray[1].isOpen);
}

TEST_F(CommentPanelTest, OnlyThePupilsOwnRecordsOfferDeletion)
{
    // The second argument is the writer's id; 42 is the signed-in pupil. Comments 1 and 3 are
    // therefore the pupil's own, and comment 2 is somebody else's.
    setPages({json::array({comment(1, 42), comment(2, 7, "别人的", true), comment(3, 42, "我的", true)})});
    setReplies(2, json::array({comment(21, 42, "我回复"), comment(22, 8, "别人回复")}));
    openPanel();
    EXPECT_FALSE(cell(0)->realDeleteBtn().isHidden());
    EXPECT_DOUBLE_EQ(cell(0)->readDeleteBtnDistance(), -38);
    EXPECT_TRUE(cell(1)->realDeleteBtn().isHidden());
    EXPECT_FALSE(cell(2)->realDeleteBtn().isHidden());
    // Twice the distance of the first row: this comment has replies as well, so its delete button
    // moves over to leave room for the expand button.
    EXPECT_DOUBLE_EQ(cell(2)->readDeleteBtnDistance(), -76);
    driver().tap(cell(1)->openMoreBtn());
    ASSERT_TRUE(settleAfter("getReplaytoMessageForPhone", 1));
    // In a reply's row the button that expands a comment serves as the delete button, so the row's
    // separate delete button stays hidden even for the pupil's own reply.
    EXPECT_FALSE(cell(1, 1)->openMoreBtn().isHidden());
    EXPECT_EQ(cell(1, 1)->openMoreBtn().title(ui::Normal), "删除");
    EXPECT_TRUE(cell(1, 2)->openMoreBtn().isHidden());
    EXPECT_TRUE(cell(1, 1)->realDeleteBtn().isHidden());
}

TEST_F(CommentPanelTest, DeletingTheLastReplyHidesTheExpandButton)
{
    setPages({json::array({comment(1), comment(2, 7, "有回复", true)})});
    setReplies(2, json::array({comment(21, 42, "我回复")}));
    openPanel();
    driver().tap(cell(1)->openMoreBtn());
    ASSERT_TRUE(settleAfter("getReplaytoMessageForPhone", 1));
    // Row 1 is the reply, so this tap deletes it and does not fold the thread; the request carries
    // the reply's id 21.
    ASSERT_TRUE(driver().tap(cell(1, 1)->openMoreBtn()));
    ASSERT_TRUE(settleAfter("deleteDubbingMessageForPhone", 1));
    EXPECT_EQ(sent("deleteDubbingMessageForPhone")[0].paras, json::array({"21"}));
    EXPECT_EQ(panel().tableView().numberOfRows(1), 1);
    EXPECT_TRUE(cell(1)->openMoreBtn().isHidden());
    EXPECT_EQ(driver().hud(), nullptr);
}

TEST_F(CommentPanelTest, TwoCommentDeletionsGiveOneReloadWithoutAProgressEvent)
{
    setPages({json::array({comment(1, 42), comment(2, 42), comment(3)})});
    openPanel();
    ASSERT_TRUE(driver().tap(cell(0)->realDeleteBtn()));
    // Waits only for the row to go, which happens before any reload. Running the clock longer
    // could let the delayed reload start before the second deletion.
    ASSERT_TRUE(driver().runUntil([&] { return panel().list().dataArray.size() == 2; }));
    // Set between the deletions so that the coming reload agrees with what is left after both.
    setPages({json::array({comment(3)})});
    // The progress indicator covers the list until the reload: the second deletion comes from the row's button
    // action.
    ASSERT_NE(cell(0), nullptr);
    cell(0)->realDeleteBtn_Pressed();
    ASSERT_TRUE(driver().runUntil([&] { return panel().list().dataArray.size() == 1; }));
    EXPECT_EQ(sent("getDubbingRecordMessageForPhone").size(), 1u) << "nothing before 0.2 s";
    driver().advance(0.3);
    ASSERT_TRUE(settleAfter("getDubbingRecordMessageForPhone", 2));
    // Gives a second reload, if each deletion had scheduled its own, time to show up in the count.
    driver().advance(1);
    EXPECT_EQ(sent("getDubbingRecordMessageForPhone").size(), 2u) << "one reload";
    EXPECT_EQ(sent("getDubbingRecordMessageForPhone")[1].paras[2], "1");
    EXPECT_EQ(panel().list().dataArray.size(), 1u);
}

TEST_F(CommentPanelTest, ARefusedDeletionKeepsTheRow)
{
    setPages({json::array({comment(1, 42), comment(2)})});
    openPanel();
    // The request itself succeeds and the refusal lies in the result field, so the panel has to
    // read the body before it removes the row.
    reply("deleteDubbingMessageForPhone", {{"result", 0}});
    ASSERT_TRUE(driver().tap(cell(0)->realDeleteBtn()));
    ASSERT_TRUE(settleAfter("deleteDubbingMessageForPhone", 1));
    // Long enough for a delayed reload to have been sent, which makes the single list request
    // below meaningful.
    driver().advance(1);
    EXPECT_TRUE(hinted("删除失败"));
    EXPECT_EQ(panel().list().dataArray.size(), 2u);
    EXPECT_EQ(sent("getDubbingRecordMessageForPhone").size(), 1u);
    EXPECT_EQ(driver().hud(), nullptr);
}

TEST_F(CommentPanelTest, AThreadsRepliesArrivingAfterAReorderedReloadLandOnTheirComment)
{
    setPages({json::array({comment(1), comment(2, 7, "有回复", true), comment(3)})});
    openPanel();
    // The replies of comment 2 (section 1) are on their way while the list is reloaded with a new comment
    // first: comment 2 is now in section 2, and section 1 names another comment.
    setPages({json::array({comment(4), comment(1), comment(2, 7, "有回复", true), comment(3)})});
    panel().loadMessageData();
    ASSERT_TRUE(settleAfter("getDubbingRecordMessageForPhone", 2));
    ASSERT_EQ(panel().list().dataArray.size(), 4u);
    const json late = {{"result", 1}, {"data", {comment(21, 8, "迟到的回复")}}};
    // The answer is handed to the panel directly, which fixes its arrival after the reload. The
    // last argument carries the id of the comment the replies belong to; a section number kept
    // from before would now point to comment 1.
    panel().requestTypeDidFinish(83, late, json{{"commentId", "2"}});
    ASSERT_EQ(panel().list().dataArray[2].messageArray.size(), 1u);
    EXPECT_EQ(panel().list().dataArray[2].messageArray[0].content, "迟到的回复");
    EXPECT_TRUE(panel().list().dataArray[1].messageArray.empty());
    EXPECT_EQ(panel().tableView().numberOfRows(2), 2);
    // Replies for a comment that is gone change nothing.
    panel().requestTypeDidFinish(83, late, json{{"commentId", "99"}});
    for (const auto& model : panel().list().dataArray)
        EXPECT_EQ(model.messageArray.size(), model.idText() == "2" ? 1u : 0u);
}

}  // namespace
}  // namespace dubbingtest

namespace dubbingtest {
namespace {

TEST_F(CommentPanelTest, TheCommentFieldIsKeptAboveTheKeyboard)
{
    setPages({comments(1, 2)});
    openPanel();
    ui::TextView& field = panel().textView();
    // Measured before the tap, in the coordinates of the page's content, so it is the field's
    // place without the keyboard.
    const ui::Rect frame = field.superview()->convertRectTo(field.frame(), page->views().contentView.get());
    ASSERT_TRUE(driver().tap(field));
    driver().advance(0.5);
    const double overlap = frame.maxY() - (ui::Device::current().screenSize().height - 258);
    EXPECT_DOUBLE_EQ(page->views().scrollView->contentOffset().y, std::max(0.0, overlap));
    type(field, "It's great");
    EXPECT_DOUBLE_EQ(page->views().scrollView->contentOffset().y, std::max(0.0, overlap)) << "one line: no growth";
}

}  // namespace
}  // namespace dubbingtest

namespace dubbingtest {
namespace {

TEST_F(CommentPanelTest, APanelHiddenWithItsPageLetsThePageScrollWhenItComesBack)
{
    setPages({comments(1, 2)});
    openPanel();
    // Covers the page while the panel is still open, without going through the close button.
    // Coming back must leave the same state as closing: a hidden panel with scrolling still off
    // would freeze the page.
    navigation->pushViewController(std::make_shared<BeneathScreen>(), false);
    driver().settle();
    navigation->popViewController(false);
    driver().advance(0.5);
    EXPECT_TRUE(panel().isHidden());
    EXPECT_TRUE(page->views().scrollView->scrollEnabled);
}

}  // namespace
}  // namespace dubbingtest
