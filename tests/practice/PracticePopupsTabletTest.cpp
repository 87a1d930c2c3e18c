/*
 * Opens the mode picker, the exercise settings and the dictation settings in turn under one root
 * controller on a simulated 768x1024 tablet, and measures where their panels land. A popup is
 * shown, the driver's clock is moved on by that popup's animation time, and its frames are then
 * read in window coordinates. The display environment has to exist before the screen size is read
 * or a popup is built.
 */
#include "core/AppSetting.h"
#include "core/DataSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "listening/DictationSettingView.h"
#include "practice/ExerciseModeView_2.h"
#include "practice/ExerciseSettingView_2.h"
#include "support/ScreenEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace practice_popups_tablet_test {

// The three practice popups on a tablet: their tablet panels, wholly on screen, with their pictures.
class PracticePopupsTabletTest : public ::testing::Test {
protected:
    PracticePopupsTabletTest() { env.driver().showRoot(host); }
    ~PracticePopupsTabletTest() override { DataSource::releaseInstance(); }

    // The panel's frame in window coordinates.
    static ui::Rect onScreen(ui::View& panel) { return panel.convertRectTo(panel.bounds(), nullptr); }
    static bool inside(ui::Rect inner, ui::Rect outer)
    {
        // The comparisons include the edges, so a panel flush with the border of the outer
        // rectangle still counts as inside.
        return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
               inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
               inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
    }

    testsupport::ScreenEnvironment env{{ui::Device::tablet768x1024()}};
    std::shared_ptr<ui::ViewController> host = std::make_shared<ui::ViewController>();
    // Members initialise in declaration order, so this reads the tablet that env has just
    // installed; moved above env it would be read too early.
    const ui::Rect screen = ui::Device::current().screenBounds();
};

TEST_F(PracticePopupsTabletTest, EachPanelOpensWhollyOnScreenWithItsTabletPicture)
{
    auto picker = ExerciseModeView_2::sharedInstance();
    picker->setModeType(0);
    host->view().addSubview(picker);
    picker->show();
    // Frames are checked at rest, after the opening animation has run out on the test clock.
    env.driver().advance(ExerciseModeView_2::kAnimationDuration);
    EXPECT_EQ(onScreen(picker->bgImageView()).size, (ui::Size{216, 296}));
    EXPECT_TRUE(inside(onScreen(picker->bgImageView()), screen));
    EXPECT_EQ(picker->rowOfMode(1)->frame().size.height, 48);
    picker->hide();

    auto settings = std::make_shared<ExerciseSettingView_2>();
    host->view().addSubview(settings);
    settings->show();
    env.driver().advance(ExerciseSettingView_2::kAnimationDuration);
    // The panel is centred across the screen: (768 - 400) / 2 = 184.
    EXPECT_EQ(onScreen(settings->bgImageView()), (ui::Rect{184, 56, 400, 310}));
    EXPECT_EQ(settings->bgImageView().image()->name, "ExerciseSettingBG_iPad.png");
    EXPECT_TRUE(inside(onScreen(settings->saveButton()), screen));
    settings->hide();

    auto dictation = DictationSettingView::initWithDelegate(nullptr);
    dictation->showInView(host->view());
    env.driver().advance(DictationSettingView::kAnimationDuration);
    EXPECT_EQ(onScreen(dictation->bgImageView()), (ui::Rect{168, 79, 400, 210}));
    EXPECT_TRUE(inside(onScreen(dictation->doneButton()), onScreen(dictation->bgImageView())));
    const ui::Rect times = dictation->chooseTimesButton().frame(), mode = dictation->chooseModeButton().frame();
    EXPECT_LE(times.origin.y + times.size.height, mode.origin.y) << "the two choosers do not overlap";
    // Fatal on failure, because the list's frame measured next means something only once the tap
    // has opened it.
    ASSERT_TRUE(env.driver().tap(dictation->chooseTimesButton()));
    EXPECT_TRUE(inside(onScreen(dictation->timesTableView()), onScreen(dictation->bgImageView())))
        << "the open list stays inside the panel";
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(env.missingPictures().empty()) << env.missingPictures().front();
}

}  // namespace practice_popups_tablet_test
