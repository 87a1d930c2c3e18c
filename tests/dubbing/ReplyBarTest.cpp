// The reply bar on the work page: it rides on the keyboard, a tap above it closes it, the prefix keeps or
// replaces the draft, a bare prefix is refused, a reply being sent blocks the send key; and the comment field's
// send key with blanks only.
#include "WorkCommentsTest.h"

#include "host/qt/QtFontMetrics.h"
#include "platform/ui/Device.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Keyboard.h"

namespace dubbingtest {
namespace reply_bar_test {

class ReplyBarTest : public WorkCommentsTest {
protected:
    void openWithTwoComments()
    {
        setPages({json::array({comment(1), comment(2)})});
        openPanel();
    }
    // Each comment is a section of the table, so section 0 is the first comment. cell() scrolls
    // the row's lower edge into sight, without which the tap could miss its reply button.
    void replyTo(int section)
    {
        ASSERT_NE(cell(section), nullptr);
        ASSERT_TRUE(driver().tap(cell(section)->replyBtn()));
        driver().advance(0.5);
    }
    double screenHeight() const { return ui::Device::current().screenSize().height; }
};

TEST_F(ReplyBarTest, TheBarRidesOnTheKeyboardAndATapAboveClosesIt)
{
    openWithTwoComments();
    replyTo(0);
    EXPECT_FALSE(bar().isHidden());
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    // The bar's bottom edge stands 258 points above the screen's while the keyboard is up, and is
    // back at the screen's bottom once both are closed.
    EXPECT_DOUBLE_EQ(bar().containerView().frame().maxY(), screenHeight() - 258);
    // A point near the top of the page, well above the bar.
    ASSERT_TRUE(driver().tapAt({20, 120}));
    driver().advance(0.5);
    EXPECT_TRUE(bar().isHidden());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_DOUBLE_EQ(bar().containerView().frame().maxY(), screenHeight());
}

TEST_F(ReplyBarTest, TheSamePersonKeepsTheDraftAnotherReplacesIt)
{
    openWithTwoComments();
    replyTo(0);
    EXPECT_EQ(bar().textView().text(), "回复@学生1:");
    bar().textView().insertText("draft");
    // Hiding the bar leaves its text alone. Whether the draft survives is settled on the next
    // opening, by whether the prefix is for the same person.
    bar().hide();
    replyTo(0);
    EXPECT_EQ(bar().textView().text(), "回复@学生1:draft");
    bar().hide();
    replyTo(1);
    EXPECT_EQ(bar().textView().text(), "回复@学生2:");
}

TEST_F(ReplyBarTest, TheBarePrefixIsRefusedWithoutARequest)
{
    openWithTwoComments();
    replyTo(0);
    // A newline typed into the field acts as the send key. The text is then only the prefix, which
    // counts as an empty comment.
    bar().textView().insertText("\n");
    driver().advance(0.5);
    EXPECT_TRUE(bar().isHidden());
    EXPECT_TRUE(hinted("不能发表空评论"));
    EXPECT_TRUE(sent("saveReplyMessageForPhone").empty());
}

TEST_F(ReplyBarTest, WhileAReplyIsSentTheSendKeyDoesNothing)
{
    openWithTwoComments();
    server().setHandler("saveReplyMessageForPhone", [](const schoolserver::SchoolServer::Request&) {
        // A stalled reply is held back until releaseStalls, which keeps the bar in its sending
        // state for as long as the checks need.
        schoolserver::SchoolServer::Reply stalled{200, json({{"result", 1}}).dump()};
        stalled.stall = true;
        return stalled;
    });
    replyTo(0);
    bar().textView().insertText("hi");
    bar().textView().insertText("\n");
    ASSERT_TRUE(driver().runUntil([&] { return sent("saveReplyMessageForPhone").size() == 1; }));
    EXPECT_FALSE(bar().editable());
    // Neither a second send nor further typing may get through while the first reply is on its
    // way; insertText reports the refusal by returning false.
    bar().textView().insertText("\n");
    EXPECT_FALSE(bar().textView().insertText("x"));
    driver().advance(0.5);
    EXPECT_EQ(sent("saveReplyMessageForPhone").size(), 1u);
    server().releaseStalls();
    ASSERT_TRUE(driver().runUntil([&] { return bar().editable(); }));
    // The prefix is sent as part of the text, not taken off first.
    EXPECT_EQ(sent("saveReplyMessageForPhone")[0].paras[1], "回复@学生1:hi");
}

TEST_F(ReplyBarTest, TheCommentFieldsSendKeyWithBlanksOnlyEmptiesItAndIsRefused)
{
    openWithTwoComments();
    type(panel().textView(), "a");
    panel().textView().insertText("  ");
    // Replaces the typed text with blanks only, so the send key meets a field that is not empty
    // but has nothing to say.
    panel().textView().setText("   ");
    panel().textView().insertText("\n");
    driver().advance(0.5);
    EXPECT_EQ(panel().textView().text(), "");
    EXPECT_TRUE(hinted("不能发表空评论"));
    EXPECT_TRUE(sent("saveCommentsForPhone").empty());
}

TEST_F(ReplyBarTest, ALongCommentsRowGrowsWithItsTextInThePinnedFonts)
{
    // The metrics are installed for the whole process, so they have to be taken out again at the
    // end. The checks in between are EXPECTs, which go on after a failure and so still reach that
    // line.
    ui::FontMetrics::install(std::make_shared<qthost::QtFontMetrics>());
    const YCDubbingRecordMessageModel shortOne = YCDubbingRecordMessageModel::initWithDic(comment(1, 7, "好"));
    const YCDubbingRecordMessageModel longOne =
        YCDubbingRecordMessageModel::initWithDic(comment(2, 7, "配音真的很好听，语气和原版一模一样，我也要练习这一段。配音真的很好听，语气和原版一模一样，我也要练习这一段。"
                                                            "配音真的很好听，语气和原版一模一样，我也要练习这一段。配音真的很好听，语气和原版一模一样。"));
    const double line = YCCommentCell::getHeight("好", 200);
    EXPECT_GT(line, 16);
    // A short comment takes two lines and 50 points of fixed space. With a line of 20 that makes
    // 90, and the long comment below must reach at least 130.
    EXPECT_NEAR(YCCommentCell::heightForCell(shortOne, false), 2 * line + 50, 0.05);
    EXPECT_GE(YCCommentCell::heightForCell(longOne, false), 4 * line + 50 - 0.05);
    EXPECT_GT(YCCommentCell::heightForCell(longOne, true), YCCommentCell::heightForCell(longOne, false))
        << "a reply is narrower";
    ui::FontMetrics::install(nullptr);
}

}  // namespace reply_bar_test
}  // namespace dubbingtest
