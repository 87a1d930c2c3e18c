// The challenge result screen: what a refusal and a result show, and whose winner mark stands.

#include "messaging/chat/RefuseChallengeViewController.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/ScreenTest.h"

namespace chattest {
namespace refuse_challenge_view_controller_test {

// Shows RefuseChallengeViewController with made-up challenge records and reads its labels, images
// and frames back by view name. This helper builds the record, show() hands it to a new screen and
// lets it settle, and the tests then look at the result. The left side is the challenger (from),
// the right side the challenged pupil (to). A null result leaves the key out of the record
// altogether, and a result may be a number or text. The tablet fixture repeats this on a larger
// device to check the layout.
NoticeRecord challenge(nlohmann::json result, int fromScore, int toScore)
{
    NoticeRecord record;
    record.id = "88";
    record.content = {{"fromName", "Lucy"}, {"toName", "Lily"},           {"bookName", "七年级上"},
                      {"fromScore", fromScore}, {"toScore", toScore}, {"fromHeadUrl", ""}, {"toHeadUrl", ""}};
    if (!result.is_null()) record.content["result"] = std::move(result);
    return record;
}

class RefuseChallengeViewControllerTest : public testsupport::ScreenTest {
protected:
    // The mode and the record are set before the screen is shown, so its views are first laid out
    // with both in place.
    std::shared_ptr<RefuseChallengeViewController> show(bool refuse, NoticeRecord record)
    {
        auto screen = std::make_shared<RefuseChallengeViewController>();
        screen->setIsRefuse(refuse);
        screen->setEntity(std::move(record));
        driver().showInNavigation(screen);
        driver().settle();
        return screen;
    }
    // The view must exist and be a label: the cast to a reference throws std::bad_cast for another
    // kind of view.
    std::string text(const char* name) { return dynamic_cast<ui::Label&>(*driver().findByName(name)).text(); }
    bool hidden(const char* name) { return driver().findByName(name)->isHidden(); }
};

TEST_F(RefuseChallengeViewControllerTest, ARefusalShowsNamesAndWordListButNoScoresOrMarks)
{
    // Real, unequal scores are given, so the hidden scores and marks follow from the refusal and
    // not from missing data.
    show(true, challenge(-2, 70, 60));
    EXPECT_NE(driver().findByText("拒绝挑战"), nullptr);
    EXPECT_NE(driver().findByText("已拒绝挑战"), nullptr);
    EXPECT_EQ(text("challengeNameLable"), "七年级上");
    EXPECT_EQ(text("leftChallengerNameLable"), "Lucy");
    EXPECT_EQ(text("rightChallengerNameLable"), "Lily");
    EXPECT_TRUE(hidden("leftScoreLable"));
    EXPECT_TRUE(hidden("rightScoreLable"));
    EXPECT_TRUE(hidden("leftWinImageView"));
    EXPECT_TRUE(hidden("rightWinImageView"));
    const auto& middle = dynamic_cast<ui::ImageView&>(*driver().findByName("middleImageView"));
    EXPECT_EQ(middle.image()->name, "challenge_refuse_icon.png");
    // The record's head addresses are empty, so both heads must fall back to the placeholder
    // picture.
    for (const char* head : {"leftChallengerImageView", "rightChallengerImageView"}) {
        const auto& picture = dynamic_cast<ui::ImageView&>(*driver().findByName(head));
        ASSERT_TRUE(picture.image().has_value()) << head << ": never an empty circle";
        EXPECT_EQ(picture.image()->name, "sideView_placeholderImage.png") << head;
    }
}

// The higher score wins whatever the result says: 60 to 95 with result 0 still marks the right
// side. On equal scores the result decides, 0 for the left, 1 or -1 for the right. The text "0"
// counts like the number.
TEST_F(RefuseChallengeViewControllerTest, TheWinnerMarkFollowsScoresThenTheResult)
{
    struct Case {
        const char* what;
        nlohmann::json result;
        int fromScore, toScore;
        bool leftWins;
    };
    const std::vector<Case> cases = {
        {"result 1, equal scores: the challenged pupil", 1, 80, 80, false},
        {"result 0, equal scores: the challenger", 0, 80, 80, true},
        {"result 0, the challenged pupil scored more", 0, 60, 95, false},
        {"result 1, the challenger scored more", 1, 95, 60, true},
        {"refusal confirmed from the list, equal scores", -1, 0, 0, false},
        {"result as text", "0", 50, 50, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        show(false, challenge(c.result, c.fromScore, c.toScore));
        EXPECT_NE(driver().findByText("挑战结果"), nullptr);
        EXPECT_NE(driver().findByText("挑战完成"), nullptr);
        // Exactly one mark stands, so the two checks are opposites of each other.
        EXPECT_EQ(hidden("leftWinImageView"), !c.leftWins);
        EXPECT_EQ(hidden("rightWinImageView"), c.leftWins);
        EXPECT_EQ(text("leftScoreLable"), std::to_string(c.fromScore) + "分");
        EXPECT_EQ(text("rightScoreLable"), std::to_string(c.toScore) + "分");
    }
}

TEST_F(RefuseChallengeViewControllerTest, ARecordWithoutResultLeavesTheMarksAlone)
{
    // With 90 to 10 the scores alone would mark the left side, but without a result neither mark
    // is shown. The scores still are.
    show(false, challenge(nullptr, 90, 10));
    EXPECT_TRUE(hidden("leftWinImageView"));
    EXPECT_TRUE(hidden("rightWinImageView"));
    EXPECT_FALSE(hidden("leftScoreLable"));
}

class TabletRefuseChallengeViewControllerTest : public RefuseChallengeViewControllerTest {
protected:
    // The device is chosen before the test body builds a screen, and the destructor puts the phone
    // back, as the setting is shared between tests.
    TabletRefuseChallengeViewControllerTest() { ui::Device::use(ui::Device::tablet768x1024()); }
    ~TabletRefuseChallengeViewControllerTest() override { ui::Device::use(ui::Device::phone320x568()); }
    ui::Rect frameOf(const char* name) { return driver().findByName(name)->frame(); }
};

// On a tablet the heads, names and result come larger than on a phone (80-point heads, 17-point names, a
// 50-point result bar), the result bar centred at a sensible width below the names.
TEST_F(TabletRefuseChallengeViewControllerTest, HeadsNamesAndResultComeLargerAndTheResultCentred)
{
    show(false, challenge(1, 70, 60));
    const double width = ui::Device::current().screenSize().width; // the width the screen lays itself out in
    EXPECT_GT(frameOf("leftChallengerImageView").size.width, 80);
    EXPECT_GT(dynamic_cast<ui::Label&>(*driver().findByName("leftChallengerNameLable")).font().size, 17);
    const ui::Rect result = frameOf("challengeResultButton");
    EXPECT_GT(result.size.height, 50);
    // The bar must not simply stretch with the screen: it stays narrower than the width less 60
    // points.
    EXPECT_LT(result.size.width, width - 60);
    EXPECT_DOUBLE_EQ(result.midX(), width / 2);
    for (const char* name : {"leftChallengerNameLable", "rightChallengerNameLable"}) {
        // Vertical order is checked by edges: the lower edge of each name may touch the top of the
        // result bar but not pass it.
        EXPECT_LE(frameOf(name).maxY(), result.minY()) << name;
        EXPECT_GE(frameOf(name).minX(), 0) << name;
        EXPECT_LE(frameOf(name).maxX(), width) << name;
    }
    EXPECT_LE(frameOf("challengeNameLable").maxY(), frameOf("leftScoreLable").minY());
    // One point of overlap between the score and the head is tolerated.
    EXPECT_LE(frameOf("leftScoreLable").maxY(), frameOf("leftChallengerImageView").minY() + 1);
}

}  // namespace refuse_challenge_view_controller_test
} // namespace chattest
