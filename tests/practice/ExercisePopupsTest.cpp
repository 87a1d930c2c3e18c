/*
 * Drives the follow-read screen on real navigation stacks and checks what its popups, back action
 * and swipes leave behind. openOver() builds a stack with the practice screen on top and fills the
 * fixture's screen and navigation, so it has to run before a test touches either. The tests then
 * act through driver() and advance its clock, because transitions and popups finish only as that
 * clock moves. Outcomes are read from the kinds of controllers in the stack, the recordings on
 * disk, the shared AppSetting and single pixels of a saved picture.
 */
#include "ExerciseScreenTest.h"
#include "HoldsColour.h"
#include "platform/ui/ActionSheet.h"
#include "practice/ExerciseModeView_2.h"
#include "practice/ExerciseSettingView_2.h"
#include "practice/LessonNavigation.h"
#include "practice/ResultViewController.h"
#include "shell/LessonsViewController.h"
#include "shell/MainBookListViewController.h"

#include <typeinfo>

namespace exercise_popups_test {

using namespace practicetest;

// The follow-read screen's popups, back and swipes on the real screens.
class ExercisePopupsTest : public ExerciseFlowTest {
protected:
    // The screen of `mode` on top of `below` (bottom first).
    void openOver(std::int64_t mode, ui::NavigationController::Stack below)
    {
        // Stored before the screen is constructed, so the mode is in place from its first moment.
        DataSource::sharedDataSource()->appSetting()->readMode = mode;
        screen = std::make_shared<Screen>(book, lesson, engines);
        // Only the bottom controller goes in here; `below` must not be empty, since front() of an
        // empty vector is undefined.
        navigation = driver().showInNavigation(below.front());
        below.push_back(screen);
        // Replaces the one-controller stack with the whole list in one unanimated step, practice
        // screen last.
        navigation->setViewControllers(below, false);
        driver().settle();
    }
    std::vector<std::string> stackClasses() const
    {
        // Listed bottom first, as in the stack. Plain placeholder controllers come out as "other".
        std::vector<std::string> names;
        for (const auto& c : navigation->viewControllers()) {
            const ui::ViewController& screen = *c;
            if (dynamic_cast<const MainBookListViewController*>(&screen)) names.push_back("shelf");
            else if (dynamic_cast<const LessonsViewController*>(&screen)) names.push_back("lessons");
            else if (dynamic_cast<const ResultViewController*>(&screen)) names.push_back("hub");
            else if (dynamic_cast<const ExerciseViewController*>(&screen)) names.push_back("practice");
            else names.push_back("other");
        }
        return names;
    }
    std::vector<std::string> recordingsLeft() const
    {
        // The screen's own recordings; the copies a round keeps until its zip is received live apart.
        std::vector<std::string> left;
        const fs::path folder = fnd::StorageFolders::tmp() / "recordFile";
        // The directory iterator throws on a missing folder; no folder simply means no recordings.
        if (!fs::exists(folder)) return left;
        // Searches subfolders too and counts only .mp3 files, so a .wav left beside them does not
        // show up here.
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().extension() == ".mp3") left.push_back(entry.path().filename().string());
        return left;
    }
    // The screen as the host paints it, written and read back as a PNG.
    QImage picture(const std::string& name)
    {
        const auto file = folder.path() / (name + ".png");
        // A failed save does not stop the test here; the image then loads as null, which is why
        // callers assert isNull() on the popup's picture.
        EXPECT_TRUE(testsupport::saveScreenPng(file, 1));
        return QImage(QString::fromStdString(file.string()));
    }
    // Holds the pictures. recordingsLeft() has a local of the same name that hides this one.
    TempDir folder{"parlora-popups"};
};

TEST_F(ExercisePopupsTest, BackAfterARoundLeavesNoRecordingKeepsTheZipAndReturnsToTheLessonList)
{
    openOver(1, {std::make_shared<ui::ViewController>(), std::make_shared<MainBookListViewController>(),
                 std::make_shared<LessonsViewController>(book)});
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    run();
    // run() stops when no clock event is waiting, which need not mean that the hand-over is done,
    // so wait for its visible sign.
    ASSERT_TRUE(driver().runUntil([&] { return screen->resultRepeatUpload() != nullptr; }));
    // One recording for each of the demo lesson's three sentences.
    ASSERT_EQ(recordingsLeft().size(), 3u);
    const std::string zip = screen->zipPath();
    // Only compared with the state after going back, so the test holds whether or not the zip is
    // still there at this point.
    const bool zipWaiting = fs::exists(zip);

    screen->backAction();
    driver().advance(1);
    // The recordings are removed on this queue, so the folder may be read only once it is idle.
    LessonNavigation::recordingsQueue().waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(recordingsLeft().empty());
    EXPECT_EQ(fs::exists(zip), zipWaiting) << "a zip waiting for its upload stays";
    EXPECT_EQ(stackClasses(), (std::vector<std::string>{"other", "shelf", "lessons"}));
    // With the fixture's own reference dropped below, expiry shows that neither the stack nor a
    // pending callback still owns the popped screen.
    std::weak_ptr<Screen> gone = screen;
    screen.reset();
    driver().advance(1);
    EXPECT_TRUE(gone.expired());
}

TEST_F(ExercisePopupsTest, BackFromTheHubsPracticeReturnsToTheHub)
{
    // A plain controller lies between the hub and the practice screen. Back must skip it as well,
    // going from four controllers to two.
    openOver(1, {std::make_shared<ui::ViewController>(), std::make_shared<ResultViewController>(),
                 std::make_shared<ui::ViewController>()});
    screen->backAction();
    driver().advance(1);
    EXPECT_EQ(stackClasses(), (std::vector<std::string>{"other", "hub"}));
}

TEST_F(ExercisePopupsTest, ALeftSwipeOnTheSentencesOpensTheNextReadyLesson)
{
    // A copy differing only in its ID. Both lessons must be ready, and their order in the book
    // decides which one is next.
    auto next = std::make_shared<Lesson>(*lesson);
    next->lessonId = 898;
    lesson->status = next->status = Lesson::kStatusReady;
    book->lessons = {lesson, next};
    openOver(1, {std::make_shared<MainBookListViewController>(), std::make_shared<LessonsViewController>(book)});
    ASSERT_TRUE(driver().swipe(screen->tableView(), ui::SwipeGestureRecognizer::Direction::Left));
    driver().advance(1);
    // Still three deep: the next lesson's screen takes the place of the old one instead of being
    // pushed above it.
    EXPECT_EQ(stackClasses(), (std::vector<std::string>{"shelf", "lessons", "practice"}));
    auto* opened = dynamic_cast<Screen*>(navigation->topViewController());
    ASSERT_NE(opened, nullptr);
    // The fixture still holds the old screen, so its address cannot have been reused for the new
    // one.
    EXPECT_NE(opened, screen.get());

    screen.reset();
    // The stack is what keeps `opened` alive, so the pointer must not be used after this swipe has
    // popped it.
    opened->swipeAction(LessonNavigation::kSwipeLeft);  // the last lesson: back to a new lesson list
    driver().advance(1);
    EXPECT_EQ(stackClasses(), (std::vector<std::string>{"shelf", "lessons"}));
}

TEST_F(ExercisePopupsTest, TheModeButtonOpensThePickerAndTheChosenModeApplies)
{
    openOver(1, {std::make_shared<ui::ViewController>()});
    // A point near the left edge that the picker's panel leaves free. Black at half opacity halves
    // its lightness, for example from 240 to 120; the tolerance of 4 allows for rounding.
    const int bare = picture("screen").pixelColor(5, 200).lightness();
    ASSERT_TRUE(driver().tap("智能模式"));
    // The shade reaches its full strength only at the end of the animation.
    driver().advance(ExerciseModeView_2::kAnimationDuration);
    const QImage shown = picture("mode-picker");
    ASSERT_FALSE(shown.isNull());
    EXPECT_NEAR(shown.pixelColor(5, 200).lightness(), bare / 2, 4) << "the screen under black at 0.5";
    EXPECT_TRUE(missingPictures().empty()) << joined(missingPictures());
    ASSERT_TRUE(driver().tap("快速模式"));
    driver().advance(1);
    EXPECT_EQ(screen->exerciseMode(), 2);
    EXPECT_EQ(ExerciseModeView_2::sharedInstance()->superview(), nullptr);
    EXPECT_NE(driver().findByText("快速模式"), nullptr) << "the mode button shows the new mode";
}

TEST_F(ExercisePopupsTest, SavedEncouragingStrictnessRepaintsTheDotAndRenamesTheRecording)
{
    // Degree 0 is the row text "严格拒绝", tapped below; "鼓励为主" is stored as 2.
    DataSource::sharedDataSource()->appSetting()->strictDegree = 0;
    openOver(0, {std::make_shared<ui::ViewController>()});
    // Lower than in the picker test, because this point has to lie below the settings panel.
    const int bare = picture("screen").pixelColor(5, 400).lightness();
    ui::View* settings = driver().findByName("设置");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(driver().tap(*settings));
    driver().advance(ExerciseSettingView_2::kAnimationDuration);
    const QImage shown = picture("settings");
    ASSERT_FALSE(shown.isNull());
    EXPECT_NEAR(shown.pixelColor(5, 400).lightness(), bare / 2, 4) << "the shade below the panel";
    EXPECT_TRUE(missingPictures().empty()) << joined(missingPictures());
    ASSERT_TRUE(driver().tap("严格拒绝"));
    // Lets the sheet come up before its button is looked for by text.
    driver().settle();
    ASSERT_TRUE(driver().tap("鼓励为主"));
    driver().advance(1);
    ASSERT_TRUE(driver().tap("保存"));
    driver().advance(1);
    EXPECT_EQ(DataSource::sharedDataSource()->appSetting()->strictDegree, 2);
    // The dot is the button's last subview; back() needs at least one.
    ASSERT_FALSE(settings->subviews().empty());
    EXPECT_EQ(settings->subviews().back()->backgroundColor(), ui::Color::rgb(0, 255, 0)) << "green dot";

    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    run();
    ASSERT_FALSE(engines->assessCalls.empty());
    // Index 1 is the place of learnerPath among the arguments of assess().
    EXPECT_EQ(fs::path(engines->assessCalls.back()[1]).filename(), "recordedFile.wav");
}

TEST_F(ExercisePopupsTest, OpeningThePopupsStopsPracticeAndTheSettingsKeepTheStep)
{
    openOver(1, {std::make_shared<ui::ViewController>()});
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    // Goes one event at a time to stop exactly while the sentence plays; the limit of 50 keeps a
    // stuck screen from looping for ever.
    for (int i = 0; i < 50 && screen->state() != 2; ++i) driver().advanceToNextEvent();
    ASSERT_EQ(screen->state(), 2) << "the sentence plays";
    ASSERT_TRUE(screen->audioPlayer() && screen->audioPlayer()->isPlaying());
    ASSERT_TRUE(driver().tap(*driver().findByName("设置")));
    EXPECT_FALSE(screen->isRunning());
    // Passes both when the player is gone and when it is merely silent.
    EXPECT_FALSE(screen->audioPlayer() && screen->audioPlayer()->isPlaying());
    EXPECT_EQ(screen->state(), 2) << "the step survives the settings";
    // A tap on the shade below the panel closes the settings without saving.
    ASSERT_TRUE(driver().tapAt({5, 400}));
    driver().advance(1);
    EXPECT_EQ(driver().find<ExerciseSettingView_2>(), nullptr);

    // Practice has to run again, or the picker would have nothing to stop.
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    driver().advanceToNextEvent();
    ASSERT_TRUE(driver().tap("智能模式"));
    EXPECT_FALSE(screen->isRunning());
    EXPECT_FALSE(screen->audioPlayer() && screen->audioPlayer()->isPlaying());
    EXPECT_EQ(ExerciseModeView_2::sharedInstance()->superview(), &screen->view());
    EXPECT_EQ(ExerciseModeView_2::sharedInstance()->delegate().get(), static_cast<ExerciseModeViewDelegate*>(screen.get()));
}

}  // namespace exercise_popups_test
