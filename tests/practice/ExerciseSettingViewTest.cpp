/*
 * Tests the settings popup by itself, above an empty host controller, through taps on its rows,
 * sheets, save button and shade. Edits stay inside the popup until they are saved to the shared
 * AppSetting. SettingListener writes down the stored values at the moment of each delegate call,
 * which shows both the order of the calls and whether the values had been written by then. open()
 * and pick() advance the clock so that animations are over before the next tap.
 */
#include "core/AppSetting.h"
#include "core/DataSource.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/ViewController.h"
#include "practice/ExerciseSettingView_2.h"
#include "support/ScreenTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace exercisesettingviewtest {

// Fetched anew each time: after DataSource::releaseInstance() a kept pointer would still show the
// old object.
std::shared_ptr<AppSetting> setting() { return DataSource::sharedDataSource()->appSetting(); }

// The four settings as one line.
std::string stored()
{
    // The translation flag prints as 0 or 1.
    const auto s = setting();
    return "translation " + std::to_string(s->shouldDisplayTranslation) + " pass " + std::to_string(s->passScore) +
           " activity " + std::to_string(s->defReadOrLis) + " strictness " + std::to_string(s->strictDegree);
}

// Notes the popup's calls and the stored settings each call finds.
class SettingListener : public ExerciseSettingViewDelegate {
public:
    void didFinishSetting() override { calls.push_back("finish: " + stored()); }
    void settingViewWillDismiss() override { calls.push_back("dismiss: " + stored()); }
    std::vector<std::string> calls;
};

class ExerciseSettingViewTest : public testsupport::ScreenTest {
protected:
    ExerciseSettingViewTest()
    {
        driver().showRoot(host);
        // Known starting values, which also fix the texts the tests tap: "75", "跟读" for activity 0
        // and "严格拒绝" for strictness 0.
        const auto s = setting();
        s->shouldDisplayTranslation = false;
        s->passScore = 75;
        s->defReadOrLis = 0;
        s->strictDegree = 0;
    }
    // Drops the shared instance, so that the next test does not go on with this one's settings
    // object.
    ~ExerciseSettingViewTest() override { DataSource::releaseInstance(); }

    // A new popup over the host screen, as every opening makes one.
    std::weak_ptr<ExerciseSettingView_2> open()
    {
        auto popup = std::make_shared<ExerciseSettingView_2>();
        popup->setDelegate(listener);
        host->view().addSubview(popup);
        popup->show();
        driver().advance(ExerciseSettingView_2::kAnimationDuration);
        // Returned as a weak pointer, so the host's view is left as the owner and expired() tells
        // when the popup has really gone.
        return popup;
    }
    // Taps the row showing `current`, then the sheet's button `choice`.
    void pick(const std::string& current, const std::string& choice)
    {
        // Rows are found by their text, so `current` must be what the row shows now, including
        // earlier picks. A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(driver().tap(current)) << current;
        driver().settle();
        ASSERT_NE(ui::ActionSheet::topSheet(), nullptr);
        ASSERT_TRUE(driver().tap(choice)) << choice;
        driver().advance(1);
    }

    std::shared_ptr<ui::ViewController> host = std::make_shared<ui::ViewController>();
    std::shared_ptr<SettingListener> listener = std::make_shared<SettingListener>();
};

TEST_F(ExerciseSettingViewTest, EachRowOpensItsSheetTitledToChooseWithCancelLast)
{
    struct Sheet {
        const char* row;
        int tag;
        std::vector<std::string> buttons;
    };
    // The button order is not always the stored value. "听写" comes first on the activity sheet but
    // is stored as 1, and "跟读" as 0; the strictness buttons do follow 0, 1, 2.
    const std::vector<Sheet> table{
        {"75", ExerciseSettingView_2::kPassScoreSheetTag, {"60", "65", "70", "75", "80", "85", "90", "取消"}},
        {"跟读", ExerciseSettingView_2::kDefaultActivitySheetTag, {"听写", "跟读", "取消"}},
        {"严格拒绝", ExerciseSettingView_2::kStrictnessSheetTag, {"严格拒绝", "中等难度", "鼓励为主", "取消"}}};
    auto popup = open();
    for (const Sheet& row : table) {
        ASSERT_TRUE(driver().tap(row.row)) << row.row;
        driver().settle();
        ui::ActionSheet* sheet = ui::ActionSheet::topSheet();
        ASSERT_NE(sheet, nullptr) << row.row;
        EXPECT_EQ(sheet->title(), "请选择");
        EXPECT_EQ(sheet->tag(), row.tag);
        EXPECT_EQ(sheet->buttonTitles(), row.buttons);
        // Closes the sheet before the next row, so that topSheet() cannot return the old one.
        ASSERT_TRUE(driver().tap("取消"));
        driver().advance(1);
        EXPECT_NE(driver().findByText(row.row), nullptr) << "a cancelled sheet changes nothing";
    }
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

TEST_F(ExerciseSettingViewTest, APassScoreAboveAHundredShowsSixtyAndIsSavedAsSixtyUnlessChanged)
{
    // Outside the 60 to 90 the sheet offers. The popup shows 60 instead, and saving without
    // touching the row stores that 60.
    setting()->passScore = 150;
    setting()->shouldDisplayTranslation = true;
    auto popup = open();
    EXPECT_EQ(popup.lock()->passScoreLabel().text(), "60");
    EXPECT_TRUE(popup.lock()->translateSwitch().isOn());
    ASSERT_TRUE(driver().tap("保存"));
    EXPECT_EQ(setting()->passScore, 60);
    // The dismiss call comes first and already finds the new values, so saving writes before it
    // starts to hide the popup.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"dismiss: translation 1 pass 60 activity 0 strictness 0",
                                                         "finish: translation 1 pass 60 activity 0 strictness 0"}));
}

TEST_F(ExerciseSettingViewTest, SavingWritesThePicksBeforeHidingAndKeepsThemAcrossARestart)
{
    auto popup = open();
    pick("75", "85");
    pick("跟读", "听写");
    pick("严格拒绝", "鼓励为主");
    ASSERT_TRUE(driver().setSwitch(popup.lock()->translateSwitch(), true));
    ASSERT_TRUE(driver().tap("保存"));
    const std::string saved = "translation 1 pass 85 activity 1 strictness 2";
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"dismiss: " + saved, "finish: " + saved}));
    // The popup is removed only when its hiding animation has run.
    driver().advance(ExerciseSettingView_2::kAnimationDuration);
    EXPECT_TRUE(popup.expired()) << "the popup goes once hidden";
    // Stands for a restart: stored() then reads through a newly made DataSource, not from the
    // object that was just changed.
    DataSource::releaseInstance();
    EXPECT_EQ(stored(), saved) << "the saved settings are in the stores";
}

TEST_F(ExerciseSettingViewTest, MiddleStrictnessIsSavedAsOne)
{
    open();
    pick("严格拒绝", "中等难度");
    ASSERT_TRUE(driver().tap("保存"));
    EXPECT_EQ(setting()->strictDegree, 1);
}

TEST_F(ExerciseSettingViewTest, TheShadeDiscardsTheEditsAndTheNextOpeningShowsTheStoredValues)
{
    // Values other than the fixture's zeros, so the reopened popup has to show what is stored and
    // not its first options.
    setting()->defReadOrLis = 1;
    setting()->strictDegree = 1;
    auto popup = open();
    pick("75", "60");
    pick("听写", "跟读");
    pick("中等难度", "严格拒绝");
    // A corner outside the panel, so the tap lands on the shade.
    ASSERT_TRUE(driver().tapAt({5, 5}));
    // Only the dismiss call arrives, with the old values; the finish call belongs to saving.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"dismiss: translation 0 pass 75 activity 1 strictness 1"}));
    driver().advance(ExerciseSettingView_2::kAnimationDuration);
    EXPECT_TRUE(popup.expired());
    EXPECT_EQ(stored(), "translation 0 pass 75 activity 1 strictness 1");

    // Locked at once, which keeps this popup alive while its labels are read.
    auto next = open().lock();
    EXPECT_EQ(next->passScoreLabel().text(), "75");
    EXPECT_EQ(next->defaultActivityLabel().text(), "听写");
    EXPECT_EQ(next->strictnessLabel().text(), "中等难度");
}

}  // namespace exercisesettingviewtest
