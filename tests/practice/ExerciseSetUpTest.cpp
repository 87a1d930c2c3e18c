/*
 * Checks how the practice screen sets itself up and answers its alerts, mode changes, segment
 * control, swipes and notifications, and what it removes when destroyed. Most tests open() one
 * screen and act on it; the password cases call showAndLeave() once per display, building a new
 * screen each time. What must outlast a screen, such as the display count and the time a hint was
 * answered, sits in the standard UserDefaults, and tests seed or read those keys directly. Rules
 * that depend on time are tested by setting the driver's clock.
 */
#include "ExerciseScreenTest.h"

#include "listening/ListenViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/KitNotifications.h"
#include "platform/ui/SegmentedControl.h"
#include "practice/DefaultPasswordCounter.h"
#include "practice/ManualModeHint.h"
#include "shell/BindMobileViewController.h"
#include "shell/LessonsViewController.h"
#include "shell/MainBookListViewController.h"

#include <fstream>

namespace exercise_set_up_test {

using namespace practicetest;

// The screen's set-up and the answers to its alerts.
class ExerciseSetUpTest : public ExerciseFlowTest {
protected:
    // Shows the screen, lets its appear checks run, and takes it away again.
    void showAndLeave()
    {
        // A new screen for each call, since the password rule counts displays. show() also builds
        // a new navigation controller, so nothing left from the previous display gets in the way.
        screen = std::make_shared<Screen>(book, lesson, engines);
        show();
        driver().advance(1);
        // Taken before any alert is closed, so it is the tag of the alert on top after one second,
        // or 0 for none.
        alertSeen = driver().topAlert() ? driver().topAlert()->tag() : 0;
        // Closes other alerts with their first button but leaves the password alert open, because
        // the caller reads its text and answers it. A refused press ends the loop.
        while (driver().topAlert() && driver().topAlert()->tag() != Screen::kDefaultPasswordAlertTag &&
               driver().pressAlertButton(0))
            driver().advance(1);
    }
    static fnd::UserDefaults& defaults() { return *fnd::UserDefaults::standard(); }
    int alertSeen = 0;
};

// One account and the answers expected for it. The name becomes part of the test's name, so it
// must be unique and contain only letters, digits and underscores.
struct PasswordCase {
    const char* name;
    const char* domainId;
    const char* parentsTelephone;
    bool defaultPassword;
    // Its length also sets how often the screen is shown: four entries mean four displays.
    std::vector<bool> asked;  // per display of the screen
};

class DefaultPasswordTest : public ExerciseSetUpTest, public ::testing::WithParamInterface<PasswordCase> {};

// In the first row displays one and two are only counted, and the third asks. The fourth asks
// again, because asking leaves the count at 2.
TEST_P(DefaultPasswordTest, ThirdAndLaterDisplaysAskForAPasswordChange)
{
    const PasswordCase& row = GetParam();
    AppInfo& account = *DataSource::sharedDataSource()->appInfo();
    account.userId = 77;
    account.domainId = row.domainId;
    account.parentsTelephone = row.parentsTelephone;
    account.passWord = row.defaultPassword ? practice::DefaultPasswordCounter::defaultPassword() : "secret1";
    // Without a known default password there is nothing to match, and the rows expecting no
    // question would pass for the wrong reason.
    ASSERT_FALSE(practice::DefaultPasswordCounter::defaultPassword().empty());
    std::vector<bool> asked;
    for (std::size_t i = 0; i < row.asked.size(); ++i) {
        showAndLeave();
        asked.push_back(alertSeen == Screen::kDefaultPasswordAlertTag);
        if (asked.back()) {
            EXPECT_EQ(driver().topAlert()->message(), "你的账号仍未修改密码！暂不能使用，为保障账号安全，请及时修改！");
            // Must be answered before the next display, or the alert would still be open then.
            ASSERT_TRUE(driver().pressAlertButton(0));
            driver().advance(1);
        }
    }
    EXPECT_EQ(asked, row.asked);
}

// The first row meets every condition for asking. Each later row changes just one of them (domain,
// parents' telephone or password), and that alone must keep the alert away. A telephone of "0"
// means that none is bound.
INSTANTIATE_TEST_SUITE_P(
    Accounts, DefaultPasswordTest,
    ::testing::Values(PasswordCase{"DefaultPasswordNoParentPhone", "school7", "0", true, {false, false, true, true}},
                      PasswordCase{"DemoDomainZero", "demo0", "0", true, {false, false, false, false}},
                      PasswordCase{"DemoDomainOne", "demo1", "0", true, {false, false, false, false}},
                      PasswordCase{"ParentPhoneBound", "school7", "13800000000", true, {false, false, false}},
                      PasswordCase{"OwnPassword", "school7", "0", false, {false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls the counter directly, without a screen. The count is kept as text under the user ID
// followed by "inNumber", so user 5 goes to "1", then "2", and the third call asks.
TEST_F(ExerciseSetUpTest, DefaultPasswordCounterCountsPerAccount)
{
    AppInfo account;
    account.userId = 5;
    account.passWord = "907518";
    account.parentsTelephone = "0";
    account.domainId = "school7";
    fnd::UserDefaults& store = defaults();
    EXPECT_FALSE(practice::DefaultPasswordCounter::countDisplay(account, store, "907518"));
    EXPECT_EQ(store.string("5inNumber"), "1");
    EXPECT_FALSE(practice::DefaultPasswordCounter::countDisplay(account, store, "907518"));
    EXPECT_EQ(store.string("5inNumber"), "2");
    EXPECT_TRUE(practice::DefaultPasswordCounter::countDisplay(account, store, "907518"));
    EXPECT_EQ(store.string("5inNumber"), "2") << "asking counts no further";
    // The key contains the user ID, so this account starts its own count although everything else
    // is unchanged.
    account.userId = 6;
    EXPECT_FALSE(practice::DefaultPasswordCounter::countDisplay(account, store, "907518")) << "another account";
    account.passWord.clear();
    EXPECT_FALSE(practice::DefaultPasswordCounter::countDisplay(account, store, "")) << "no default password known";
}

TEST_F(ExerciseSetUpTest, PasswordAlertOpensTheParentPhoneBinding)
{
    AppInfo& account = *DataSource::sharedDataSource()->appInfo();
    account.userId = 78;
    account.domainId = "school7";
    account.parentsTelephone = "0";
    account.passWord = practice::DefaultPasswordCounter::defaultPassword();
    // Two displays already counted, so the very first opening is the third and asks at once.
    defaults().setValue("78inNumber", "2");
    open(1);
    ASSERT_TRUE(driver().runUntil([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(driver().topAlert()->tag(), Screen::kDefaultPasswordAlertTag);
    EXPECT_EQ(driver().topAlert()->buttonTitles().at(0), "立即修改");
    ASSERT_TRUE(driver().pressAlertButton(0));
    driver().advance(1);
    auto* bind = dynamic_cast<BindMobileViewController*>(navigation->topViewController());
    ASSERT_NE(bind, nullptr);
    EXPECT_EQ(bind->comeFrom(), "ex");
    // The plain root, the practice screen and the binding screen.
    EXPECT_EQ(navigation->viewControllers().size(), 3u) << "above the practice screen";
}

TEST_F(ExerciseSetUpTest, ManualModeHintRestsThreeDaysAfterItsSecondButton)
{
    // Set before the screen opens, so that the times stored and compared below start from a known
    // moment.
    driver().clock().setNow(1.7e9);
    open(1);
    // Chooses a mode and tells whether the hint is on top. It leaves the hint open: the caller has
    // to answer it before the next choose(), or the old alert would be taken for a new one.
    const auto choose = [&](int mode) {
        screen->didSelectedMode(mode);
        const bool hinted = driver().topAlert() && driver().topAlert()->tag() == Screen::kManualModeHintAlertTag;
        if (hinted) {
            EXPECT_EQ(driver().topAlert()->message(), "单句和听说分离模式供自选重点练习某单句，不记录成绩和时间。");
        }
        return hinted;
    };
    EXPECT_FALSE(choose(2)) << "an automatic mode brings no hint";
    ASSERT_TRUE(choose(0)) << "never answered";
    ASSERT_TRUE(driver().pressAlertButton(0));  // "确定": asked again next time
    driver().advance(1);
    // Only the second button stores a time; with no time stored, the next manual mode asks again.
    EXPECT_FALSE(defaults().contains(practice::ManualModeHint::kKey));
    // Both -1 and 0 are manual modes and share the one hint.
    ASSERT_TRUE(choose(-1));
    EXPECT_EQ(driver().topAlert()->buttonTitles().at(1), "3天内不再提示");
    // Read before the press while the clock stands still, so it must equal the time stored by the
    // button.
    const std::string answeredAt = Screen::getCurrentTime();
    ASSERT_TRUE(driver().pressAlertButton(1));
    EXPECT_EQ(defaults().string(practice::ManualModeHint::kKey), answeredAt);
    driver().advance(1);
    // The time is whole seconds of the driver's clock written as text, with the fraction cut off.
    EXPECT_EQ(Screen::getCurrentTime(), std::to_string(static_cast<long>(driver().clock().now())));

    EXPECT_FALSE(choose(0)) << "within three days";
    // 259200 is 3 * 24 * 60 * 60 seconds. It is counted from the stored text, as the clock itself
    // may carry a fraction that the text lacks.
    driver().clock().setNow(std::stod(defaults().string(practice::ManualModeHint::kKey)) + 259200);
    EXPECT_FALSE(choose(0)) << "exactly three days later";
    // At 259201 seconds the rest is over; the limit itself still belongs to it.
    driver().clock().setNow(driver().clock().now() + 1);
    EXPECT_TRUE(choose(0)) << "more than three days later";
}

TEST_F(ExerciseSetUpTest, ChoosingTheModeInForceKeepsTheRound)
{
    open(0);
    testsupport::TableDriver table(driver());
    // Moves off the first sentence, so that a reset to index 0 would be noticed.
    ASSERT_TRUE(table.selectRow(screen->tableView(), {0, 2}));
    driver().advance(0.2);
    const auto round = screen->result();
    // An empty result serves as a marker: it would be gone if the round were cleared or replaced.
    round->setSentenceResult(std::make_shared<SentenceResult>(), (*lesson->sentences())[0]->sentenceIndexID);
    // Changed without telling the screen, so the dot can turn green only if choosing the mode
    // repaints it.
    DataSource::sharedDataSource()->appSetting()->strictDegree = 2;
    screen->didSelectedMode(0);
    EXPECT_EQ(screen->result(), round);
    EXPECT_EQ(round->sentenceResults().size(), 1u);
    EXPECT_EQ(screen->currentSentenceIndex(), 2);
    EXPECT_EQ(screen->dotView().backgroundColor(), ui::Color::rgb(0, 255, 0)) << "the dot is repainted";
    EXPECT_TRUE(screen->controls().playRing().isUserInteractionEnabled());
    ASSERT_TRUE(driver().topAlert()) << "the manual mode's hint comes all the same";
    EXPECT_EQ(driver().topAlert()->tag(), Screen::kManualModeHintAlertTag);
    EXPECT_EQ(screen->modeButton().currentTitle(), "单句模式");
}

TEST_F(ExerciseSetUpTest, AnotherModeStartsAFreshRoundWithTheOpeningPrompt)
{
    open(2);
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    // Practises until the first sentence has a result, so that there is something to clear. The
    // assertion stops the test if the clock runs out of events first.
    for (int i = 0; i < 400 && screen->result()->sentenceResults().empty(); ++i)
        ASSERT_TRUE(driver().advanceToNextEvent());
    ASSERT_GE(screen->currentSentenceIndex(), 0);
    // Stops playing and recording, so the mode changes on a paused screen.
    screen->pauseAllWhenSetting();
    // Holding the old round keeps it alive for the check that it was emptied, and keeps the new
    // one from landing at its address.
    const auto old = screen->result();
    screen->didSelectedMode(1);
    EXPECT_EQ(DataSource::sharedDataSource()->appSetting()->readMode, 1);
    EXPECT_EQ(screen->exerciseMode(), 1);
    EXPECT_NE(screen->result(), old);
    EXPECT_TRUE(screen->result()->sentenceResults().empty());
    EXPECT_EQ(screen->result()->lessonId, lesson->lessonId);
    EXPECT_EQ(screen->result()->bookIndexID, book->bookIndexID);
    EXPECT_TRUE(old->sentenceResults().empty()) << "the old round's results are cleared";
    EXPECT_EQ(screen->currentSentenceIndex(), 0);
    EXPECT_EQ(screen->refuseCount(), 0);
    EXPECT_EQ(screen->modeButton().currentTitle(), "智能模式");
    EXPECT_EQ(driver().topAlert(), nullptr);
    driver().advance(1);  // the list back at its top
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    ASSERT_TRUE(screen->audioPlayer());
    // The opening prompt is heard again, so the screen treats this as the start of a round and not
    // as a resumed one.
    EXPECT_EQ(screen->audioPlayer()->tag(), Screen::kOpeningPrompt);
}

TEST_F(ExerciseSetUpTest, DictationSegmentPushesTheDictationOfThisLessonAtOnce)
{
    open(1);
    auto* holder = screen->view().viewWithTag(Screen::kSegmentHolderTag);
    ASSERT_NE(holder, nullptr);
    ui::SegmentedControl& segment = screen->segmentControl();
    EXPECT_EQ(segment.superview(), holder);
    EXPECT_TRUE(holder->isUserInteractionEnabled());
    EXPECT_EQ(segment.titles(), (std::vector<std::string>{"听写", "跟读"}));
    EXPECT_EQ(segment.selectedSegmentIndex(), 1);
    EXPECT_EQ(segment.frame(), (ui::Rect{55, 7, 210, 30}));
    // Segment 1 is already selected; choosing it again must not push anything.
    ASSERT_TRUE(driver().selectSegment(segment, 1));
    EXPECT_EQ(navigation->topViewController(), screen.get()) << "跟读 stays";
    // The clock is deliberately not advanced after this. The checks below hold only if the push
    // happens without an animation.
    ASSERT_TRUE(driver().selectSegment(segment, 0));
    auto* dictation = dynamic_cast<ListenViewController*>(navigation->topViewController());
    ASSERT_NE(dictation, nullptr);
    EXPECT_EQ(dictation->book(), book);
    EXPECT_EQ(dictation->lesson(), lesson);
    EXPECT_EQ(screen->view().window(), nullptr) << "no slide: the practice screen is gone at once";
    EXPECT_FALSE(screen->enterFlag());
}

TEST_F(ExerciseSetUpTest, RightSwipeOnTheSentencesGoesBack)
{
    DataSource::sharedDataSource()->appSetting()->readMode = 1;
    // Built by hand because open() puts a plain controller below the screen, and this test needs
    // the shelf and the lesson list there.
    screen = std::make_shared<Screen>(book, lesson, engines);
    navigation = driver().showInNavigation(std::make_shared<MainBookListViewController>());
    navigation->pushViewController(std::make_shared<LessonsViewController>(book), false);
    navigation->pushViewController(screen, false);
    driver().settle();
    ASSERT_TRUE(driver().swipe(screen->tableView(), ui::SwipeGestureRecognizer::Direction::Right));
    driver().advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_NE(dynamic_cast<LessonsViewController*>(navigation->topViewController()), nullptr) << "back to the lesson list";
}

// Finds the controls by their names instead of their captions or positions; renaming one breaks
// whatever looks it up that way.
TEST_F(ExerciseSetUpTest, StartButtonIsNamedForFlows)
{
    open(1);
    EXPECT_EQ(driver().findByName("开始"), &screen->playPauseButton());
    ASSERT_TRUE(driver().tap(*driver().findByName("开始")));
    EXPECT_TRUE(screen->isRunning());
    EXPECT_EQ(driver().findByName("播放"), &screen->controls().playRing());
}

TEST_F(ExerciseSetUpTest, ResignActiveIsHeardOnlyWhileTheScreenIsShown)
{
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Other objects may be observing too, so the counts are compared with this starting value.
    const std::size_t before = center.observerCount();
    open(1);
    EXPECT_EQ(center.observerCount(), before + 1);
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    driver().settle();
    EXPECT_EQ(center.observerCount(), before) << "removed when the screen disappears";
    navigation->popViewController(false);
    driver().settle();
    EXPECT_EQ(center.observerCount(), before + 1) << "heard again when it is back";
    // Popping already removes the observer. Destroying the screen afterwards must neither leave
    // one behind nor take away somebody else's.
    navigation->popViewController(false);
    driver().settle();
    screen.reset();
    EXPECT_EQ(center.observerCount(), before);
}

TEST_F(ExerciseSetUpTest, DestroyingTheScreenDeletesItsRecordingFile)
{
    open(7);
    const std::string recording = *EVGetPathWithType(EVPathTypeRecordWav);
    // Takes the screen off the stack, so that the fixture's pointer is the one whose release
    // destroys it.
    navigation->popViewController(false);
    driver().settle();
    // Written only after the pop, so the deletion seen below cannot come from the screen
    // disappearing. The temporary stream closes the file at the end of this statement.
    std::ofstream(recording) << "RIFF";
    ASSERT_TRUE(fs::exists(recording));
    std::weak_ptr<Screen> weak = screen;
    screen.reset();
    // Runs every waiting event, since a pending callback could still hold the screen or the
    // deletion could still be due.
    while (driver().advanceToNextEvent()) {
    }
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(fs::exists(recording));
}

}  // namespace exercise_set_up_test
