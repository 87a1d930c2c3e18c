/*
 * Drives the dictation settings popup through taps and simulated time, and checks its labels, its
 * lists, its delegate calls and what reaches the stored settings. The two choices are kept
 * differently: a picked repeat count is stored at once, while a picked activity is stored only by
 * the done button, after the delegate has been told. One host keeps a single popup and shows it
 * again, so several tests look at what a second showing displays. Showing and dismissing are
 * animated, so the clock has to be advanced before their effects are checked.
 */
#include "core/AppSetting.h"
#include "core/DataSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "listening/DictationSettingView.h"
#include "support/HostScreenRendering.h"
#include "support/ScreenTest.h"
#include "support/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dictation_setting_view_test {

// Asks the shared data source on every call and keeps no pointer, so it stays usable after a test
// releases the instance.
std::shared_ptr<AppSetting> setting() { return DataSource::sharedDataSource()->appSetting(); }

// Hosts the popup as the dictation screen does: one popup made at the first tap of the settings button,
// kept and shown in the host's view at every tap; only "done" is heard, on which the repeat count is
// read again (0 or less counts as 3).
class DictationHost : public ui::ViewController, public DictationSettingViewDelegate {
public:
    void settingsAction()
    {
        // The host must already be owned by a shared pointer here, since shared_from_this needs
        // one; the fixture therefore creates it with make_shared.
        if (!popup) popup = DictationSettingView::initWithDelegate(
                        std::static_pointer_cast<DictationHost>(shared_from_this()));
        popup->showInView(view());
    }
    void DictationSettingViewDonePressed(DictationSettingView&) override
    {
        const std::int64_t stored = setting()->dicTimes;
        dicTimes = stored > 0 ? stored : 3;
        // Notes the activity as stored at the moment of the call, which lets a test tell whether
        // the popup stores its choice before or after telling the host.
        activitySeenOnDone.push_back(setting()->defReadOrLis);
    }

    std::shared_ptr<DictationSettingView> popup;
    std::int64_t dicTimes = 0;
    std::vector<std::int64_t> activitySeenOnDone;
};

// A delegate that hears every call, in order.
class FullListener : public DictationSettingViewDelegate {
public:
    void willShowDictationSettingView(DictationSettingView&) override { calls.push_back("willShow"); }
    void didShowDictationSettingView(DictationSettingView&) override { calls.push_back("didShow"); }
    void willDismissDictationSettingView(DictationSettingView&) override { calls.push_back("willDismiss"); }
    void didDismissDictationSettingView(DictationSettingView&) override { calls.push_back("didDismiss"); }
    void DictationSettingViewDonePressed(DictationSettingView&) override { calls.push_back("done"); }
    std::vector<std::string> calls;
};

class DictationSettingViewTest : public testsupport::ScreenTest {
protected:
    // Gives each test the same start, a count of 2 and activity 0, before the host is put on
    // screen.
    DictationSettingViewTest()
    {
        setting()->dicTimes = 2;
        setting()->defReadOrLis = 0;
        driver().showRoot(host);
    }
    ~DictationSettingViewTest() override { DataSource::releaseInstance(); }

    // Waits out the whole show animation, because the done button is ignored until it has ended.
    // The returned reference stays valid after closing, as the host keeps the popup.
    DictationSettingView& open()
    {
        host->settingsAction();
        driver().advance(DictationSettingView::kAnimationDuration);
        return *host->popup;
    }
    // Opens a list with its button and taps the row showing `text`.
    void pick(ui::Button& chooser, const std::string& text)
    {
        // A failed assertion in this helper leaves only the helper and not the test that called
        // it; the test continues with its own checks.
        ASSERT_TRUE(driver().tap(chooser));
        auto* cell = driver().find<ui::TableViewCell>([&](const ui::TableViewCell& candidate) {
            const auto* label = const_cast<ui::TableViewCell&>(candidate).contentView().viewWithTag(10001);
            // Cells in a hidden list are skipped, so a row is found only in the list that the
            // button has just opened.
            return label && candidate.isVisibleInTree() && static_cast<const ui::Label*>(label)->text() == text;
        });
        ASSERT_NE(cell, nullptr) << text;
        ASSERT_TRUE(driver().tap(*cell)) << text;
    }
    // The point lies near the left edge, outside the panel, where the painting test also expects
    // to find shade. The second that follows lets the dismissal finish.
    void tapShade() { ASSERT_TRUE(driver().tapAt({5, 400})); driver().advance(1); }

    std::shared_ptr<DictationHost> host = std::make_shared<DictationHost>();
};

TEST_F(DictationSettingViewTest, TheListsShowTheirItemsInReusedCellsWithTheTaggedLabel)
{
    DictationSettingView& popup = open();
    EXPECT_EQ(popup.dicTimesLabel().text(), "2");
    EXPECT_EQ(popup.modeLabel().text(), "跟读");
    EXPECT_TRUE(popup.timesTableView().isHidden());
    ASSERT_TRUE(driver().tap(popup.chooseTimesButton()));
    ASSERT_FALSE(popup.timesTableView().isHidden());
    // The last subview is drawn over its siblings, so an open list must be at the end to cover the
    // controls beneath it.
    EXPECT_EQ(popup.bgImageView().subviews().back().get(), &popup.timesTableView()) << "brought to the front";
    std::vector<std::string> shown;
    for (int row = 0; row < popup.timesTableView().numberOfRows(0); ++row) {
        auto* cell = popup.timesTableView().cellForRow({0, row});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->reuseIdentifier(), "TimesCellIdentifier");
        shown.push_back(static_cast<ui::Label*>(cell->contentView().viewWithTag(10001))->text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    ASSERT_TRUE(driver().tap(popup.chooseTimesButton()));
    EXPECT_TRUE(popup.timesTableView().isHidden()) << "the button closes its list again";
    ASSERT_TRUE(driver().tap(popup.chooseModeButton()));
    EXPECT_EQ(popup.modeTableView().numberOfRows(0), 2);
    // The message is built only when the check fails, and the list then has a first entry to show.
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

TEST_F(DictationSettingViewTest, APickedCountIsStoredAtOnceEvenWhenTheShadeThenCloses)
{
    DictationSettingView& popup = open();
    pick(popup.chooseTimesButton(), "3");
    EXPECT_EQ(setting()->dicTimes, 3);
    EXPECT_EQ(popup.dicTimesLabel().text(), "3");
    EXPECT_TRUE(popup.timesTableView().isHidden());
    tapShade();
    EXPECT_EQ(popup.superview(), nullptr);
    EXPECT_EQ(setting()->dicTimes, 3);
    // Drops the settings held in memory, so the 3 read next has to come from storage.
    DataSource::releaseInstance();
    EXPECT_EQ(setting()->dicTimes, 3) << "kept in the stores";
}

TEST_F(DictationSettingViewTest, AnActivityPickedAndLeftByTheShadeIsDiscarded)
{
    DictationSettingView& popup = open();
    pick(popup.chooseModeButton(), "听写");
    EXPECT_EQ(popup.modeLabel().text(), "听写");
    tapShade();
    EXPECT_EQ(setting()->defReadOrLis, 0);
    // Shows the same popup object again, so the label must be set from the settings at each
    // showing and not just when the popup is created.
    open();
    EXPECT_EQ(popup.modeLabel().text(), "跟读") << "the next showing shows the stored activity";
    EXPECT_TRUE(host->activitySeenOnDone.empty());
}

TEST_F(DictationSettingViewTest, DoneTellsTheHostBeforeTheActivityIsStored)
{
    setting()->dicTimes = 0;
    DictationSettingView& popup = open();
    EXPECT_EQ(popup.dicTimesLabel().text(), "3") << "a stored 0 plays three times";
    pick(popup.chooseModeButton(), "听写");
    ASSERT_TRUE(driver().tap("确定"));
    // The host still sees the old activity 0 during the call, and the setting is 1 once the tap
    // has returned.
    EXPECT_EQ(host->activitySeenOnDone, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(host->dicTimes, 3);
    EXPECT_EQ(setting()->defReadOrLis, 1) << "stored right after";
    driver().advance(DictationSettingView::kAnimationDuration);
    EXPECT_EQ(popup.superview(), nullptr);
    EXPECT_EQ(popup.shadowView().superview(), nullptr);

    open();
    pick(popup.chooseTimesButton(), "5");
    ASSERT_TRUE(driver().tap("确定"));
    EXPECT_EQ(host->dicTimes, 5);
    // The second entry is the 1 stored by the first done; this time only the count was changed.
    EXPECT_EQ(host->activitySeenOnDone, (std::vector<std::int64_t>{0, 1}));
}

TEST_F(DictationSettingViewTest, DoneDoesNothingUntilTheShowAnimationHasEnded)
{
    host->settingsAction();
    DictationSettingView& popup = *host->popup;
    driver().advance(0.1);
    pick(popup.chooseModeButton(), "听写");
    // The tap's result is not asserted, since what matters is that done has no effect yet. The
    // direct call after it shows that the popup itself refuses, and not just its button.
    driver().tap(popup.doneButton());
    popup.doneAction();
    EXPECT_TRUE(host->activitySeenOnDone.empty());
    EXPECT_EQ(setting()->defReadOrLis, 0);
    driver().advance(0.1);
    ASSERT_TRUE(driver().tap(popup.doneButton()));
    EXPECT_EQ(host->activitySeenOnDone.size(), 1u);
}

TEST_F(DictationSettingViewTest, EveryOptionalCallIsSentInItsPlaceAndTheDelegateIsNotKept)
{
    auto listener = std::make_shared<FullListener>();
    auto popup = DictationSettingView::initWithDelegate(listener);
    popup->showInView(host->view());
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"willShow"}));
    driver().advance(DictationSettingView::kAnimationDuration);
    ASSERT_TRUE(driver().tap(popup->doneButton()));
    // The done call and the start of the dismissal both come from the one tap, in this order; the
    // end of the dismissal is reported only after the animation.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"willShow", "didShow", "done", "willDismiss"}));
    driver().advance(DictationSettingView::kAnimationDuration);
    EXPECT_EQ(listener->calls.back(), "didDismiss");
    std::weak_ptr<FullListener> gone = listener;
    listener.reset();
    EXPECT_TRUE(gone.expired());
    // With the listener gone, the popup has to go through showing and done again without anyone to
    // call.
    popup->showInView(host->view());
    driver().advance(DictationSettingView::kAnimationDuration);
    ASSERT_TRUE(driver().tap(popup->doneButton()));
}

TEST_F(DictationSettingViewTest, TheHostPaintsThePanelOverTheShadedScreen)
{
    host->view().setBackgroundColor(ui::Color::whiteColor());
    DictationSettingView& popup = open();
    TempDir folder("parlora-dictation");
    const auto file = folder.path() / "dictation-settings.png";
    ASSERT_TRUE(testsupport::saveScreenPng(file, 1));
    const QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    // White at 255 under half-opaque black gives about 127.5, hence 128 with a tolerance of 3 for
    // rounding.
    EXPECT_NEAR(image.pixelColor(5, 400).lightness(), 128, 3) << "white under black at 0.5";
    const ui::Rect panel = popup.bgImageView().convertRectTo(popup.bgImageView().bounds(), nullptr);
    // The image is saved at scale 1, so screen coordinates serve directly as pixel positions. Four
    // points in from the corner is still inside the panel.
    const QColor inside = image.pixelColor(static_cast<int>(panel.origin.x + 4), static_cast<int>(panel.origin.y + 4));
    EXPECT_GT(std::abs(inside.lightness() - 128), 10) << "the panel's picture, not the shade";
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

}  // namespace dictation_setting_view_test
