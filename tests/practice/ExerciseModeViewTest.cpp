/*
 * Opens the practice mode picker over a plain host screen and checks its rows, its check mark and
 * what it tells its delegate. The fixture writes the mode in force into the app settings, shows
 * the shared picker and lets its animation end; a test then taps and moves the virtual clock. The
 * listener stamps each call with the time in milliseconds, and the fixture builds the expected
 * text from the moment the picker stood open, so order and delay are compared in one string.
 */
#include "core/AppSetting.h"
#include "core/DataSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "practice/ExerciseModeView_2.h"
#include "support/ScreenTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace exercise_mode_view_test {

// Notes what the picker tells it, with the virtual time of each call.
class ModeListener : public ExerciseModeViewDelegate {
public:
    // Keeps a reference, so the clock must outlive the listener.
    explicit ModeListener(fnd::VirtualClock& clock) : clock_(clock) {}
    void didSelectedMode(int mode) override { calls.push_back("mode " + std::to_string(mode) + at()); }
    void viewWillDismiss() override { calls.push_back("dismiss" + at()); }
    std::vector<std::string> calls;

private:
    // Rounded and not cut off, so that 0.19 s plus 0.01 s reads as 200 even if the sum falls a
    // hair short.
    std::string at() const { return " @" + std::to_string(std::lround(clock_.now() * 1000)); }
    fnd::VirtualClock& clock_;
};

class ExerciseModeViewTest : public testsupport::ScreenTest {
protected:
    // The members have their initial values before this body runs, so host already exists here.
    ExerciseModeViewTest() { driver().showRoot(host); }
    // Drops the shared settings, so the mode set by one test does not reach the next.
    ~ExerciseModeViewTest() override { DataSource::releaseInstance(); }

    // Opens the picker over the host screen as the follow-read screen does, with `mode` in force.
    std::shared_ptr<ExerciseModeView_2> open(std::int64_t mode)
    {
        // Has to come before show, which places the mark by this setting.
        DataSource::sharedDataSource()->appSetting()->readMode = mode;
        auto picker = ExerciseModeView_2::sharedInstance();
        picker->setDelegate(listener);
        picker->setModeType(0);
        host->view().addSubview(picker);
        picker->show();
        driver().advance(ExerciseModeView_2::kAnimationDuration);
        // Read after the opening animation, so that offsets count from the open panel.
        start = std::lround(driver().clock().now() * 1000);
        return picker;
    }
    // The row (0-based, top to bottom) whose height holds the check mark's centre.
    static int markedRow(ExerciseModeView_2& picker)
    {
        // Gives -1 when the centre lies in no row; a centre exactly on a border belongs to neither
        // neighbour.
        const double y = picker.selectedView()->frame().center().y;
        for (std::size_t i = 0; i < ExerciseModeView_2::rows().size(); ++i) {
            const ui::Rect row = picker.rowOfMode(ExerciseModeView_2::rows()[i].mode)->frame();
            if (y > row.origin.y && y < row.origin.y + row.size.height) return static_cast<int>(i);
        }
        return -1;
    }
    // Same form as the listener's stamp: with start at 300, an offset of 200 gives " @500".
    std::string at(long offsetMs) const { return " @" + std::to_string(start + offsetMs); }

    std::shared_ptr<ui::ViewController> host = std::make_shared<ui::ViewController>();
    std::shared_ptr<ModeListener> listener = std::make_shared<ModeListener>(env().clock());
    long start = 0;
};

TEST_F(ExerciseModeViewTest, TheRowsAreTheSixModesWithTheirTagsAndTheMarkStartsOnTheModeInForce)
{
    struct Row {
        std::int64_t mode;
        const char* title;
        int tag;
        int row;
    };
    // The tag is 208 plus the mode in each row, so -1 gives 207 and 7 gives 215; the order on
    // screen does not follow the tags.
    const std::vector<Row> table{{1, "智能模式", 209, 0}, {-1, "听说分离", 207, 1}, {0, "单句模式", 208, 2},
                                 {2, "快速模式", 210, 3}, {3, "背诵模式", 211, 4}, {7, "通读模式", 215, 5}};
    for (const Row& row : table) {
        auto picker = open(row.mode);
        auto* button = dynamic_cast<ui::Button*>(driver().findByText(row.title));
        ASSERT_NE(button, nullptr) << row.title;
        EXPECT_EQ(button->tag(), row.tag) << row.title;
        EXPECT_EQ(markedRow(*picker), row.row) << "mode " << row.mode;
        EXPECT_TRUE(picker->selectedView()->isVisibleInTree());
        // The picker is one shared object, so it must be closed and out of the host before the
        // next mode opens it.
        picker->hide();
        driver().advance(ExerciseModeView_2::kAnimationDuration);
        EXPECT_EQ(picker->superview(), nullptr);
    }
    // gtest evaluates the streamed text only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

TEST_F(ExerciseModeViewTest, AModeThatIsNotListedLeavesTheMarkWhereItWas)
{
    auto picker = open(3);
    const ui::Rect before = picker->selectedView()->frame();
    picker->hide();
    driver().advance(ExerciseModeView_2::kAnimationDuration);
    // 5 is not among the six listed modes, so no row matches and the mark has to stay on mode 3's
    // row.
    DataSource::sharedDataSource()->appSetting()->readMode = 5;
    host->view().addSubview(picker);
    picker->show();
    EXPECT_EQ(picker->selectedView()->frame(), before);
}

TEST_F(ExerciseModeViewTest, ATapMovesTheMarkAtOnceReportsTheModeAfterAFifthOfASecondAndCloses)
{
    auto picker = open(1);
    ASSERT_TRUE(driver().tap("快速模式"));
    EXPECT_EQ(markedRow(*picker), 3) << "the mark moves with the tap";
    EXPECT_TRUE(listener->calls.empty());
    driver().advance(0.19);
    EXPECT_TRUE(listener->calls.empty()) << "nothing before 0.2 s";
    driver().advance(0.01);
    // Both calls carry the same time, so the list also fixes their order: first the mode, then the
    // dismissal.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"mode 2" + at(200), "dismiss" + at(200)}));
    EXPECT_NE(picker->superview(), nullptr) << "the panel still closes";
    driver().advance(ExerciseModeView_2::kAnimationDuration);
    EXPECT_EQ(picker->superview(), nullptr);
}

TEST_F(ExerciseModeViewTest, TappingTheModeInForceStillReportsItAndASecondTapIsNotASecondAnswer)
{
    auto picker = open(-1);
    ASSERT_TRUE(driver().tap("听说分离"));
    // Its result is not checked, because only the answer counts: one mode and one dismissal, both
    // from the first tap.
    driver().tap("背诵模式");
    driver().advance(1);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"mode -1" + at(200), "dismiss" + at(200)}));
    EXPECT_EQ(picker->superview(), nullptr);
}

TEST_F(ExerciseModeViewTest, ATapOnTheShadeClosesWithoutAMode)
{
    auto picker = open(0);
    EXPECT_DOUBLE_EQ(picker->shadowView().alpha(), 0.5);
    ASSERT_TRUE(driver().tapAt({10, 10}));
    // Unlike a tap on a mode, this reports at offset 0, without the 0.2 s delay.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"dismiss" + at(0)}));
    driver().advance(1);
    EXPECT_EQ(picker->superview(), nullptr);
    EXPECT_EQ(listener->calls.size(), 1u);
}

TEST_F(ExerciseModeViewTest, OneInstanceServesEveryOpeningAndHoldsItsDelegateWeakly)
{
    auto first = open(1);
    driver().tapAt({10, 10});
    driver().advance(1);
    std::weak_ptr<ModeListener> gone = listener;
    listener = std::make_shared<ModeListener>(env().clock());
    auto second = open(2);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(gone.expired()) << "the picker does not keep an old screen alive";
    ASSERT_TRUE(driver().tap("通读模式"));
    driver().advance(1);
    EXPECT_EQ(listener->calls.front(), "mode 7" + at(200));
    listener.reset();
    // Shown by hand, since open would set a delegate again.
    host->view().addSubview(second);
    second->show();
    ASSERT_TRUE(driver().tap("智能模式"));
    driver().advance(1);
    EXPECT_EQ(second->superview(), nullptr) << "without a delegate the picker still closes";
}

}  // namespace exercise_mode_view_test
