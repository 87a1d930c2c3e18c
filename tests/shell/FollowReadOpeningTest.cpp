// "跟读" on a ready demo lesson opens the follow-read screen through the maker the application registers.
#include "ShelfScreenTest.h"

#include "platform/media/AudioPlayer.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "practice/ExerciseControls.h"
#include "practice/ExerciseViewController.h"
#include "support/ScriptedSpeechEngines.h"
#include "shell/LessonsViewController.h"
#include "support/TableDriver.h"
#include "support/TestPaths.h"

namespace shelltest {
namespace follow_read_opening_test {

// Follows one lesson from the list to its first sound: a demo package is put where the application
// looks for it, the list then shows the lesson as ready, and choosing follow-reading calls the
// registered maker. The maker passes in scripted speech engines, so no real ones are needed. The
// package has to be in place before the list is shown, because the row's state is read from the
// files.
class FollowReadOpeningTest : public ShelfScreenTest {};

TEST_F(FollowReadOpeningTest, FollowReadingAReadyDemoLessonPlaysItsFirstSentence)
{
    auto engines = std::make_shared<ScriptedSpeechEngines>();
    ScreenMakers::setExercise([engines](std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson) {
        return std::make_shared<ExerciseViewController>(std::move(book), std::move(lesson), engines);
    });
    auto book = makeBook(9001);
    server().setReply("getLessonsByBookIdByOrder", {200, R"([{"lessonId": 896, "lessonName": "Unit 1 Hello!"}])"});
    auto demo = std::make_shared<Lesson>();
    demo->bookIndexID = 9001;
    demo->lessonId = 896;
    fs::create_directories(fs::path(packagePath(demo)).parent_path());
    fs::copy_file(fs::path(PARLORA_DEMO_DIR) / "webcall" / "downloadEncryptedById" / "896.bin", packagePath(demo));

    auto list = std::make_shared<LessonsViewController>(book);
    auto navigation = driver().showInNavigation(list);
    ASSERT_TRUE(waitFor([&] { return !list->tableView().isHidden(); }));
    ASSERT_EQ(buttonTitle(list->tableView(), 0), "删除");
    testsupport::TableDriver table(driver());
    // Lesson rows are in section 1. Selecting a ready one raises the choice alert, whose button 1
    // is follow-reading.
    ASSERT_TRUE(table.selectRow(list->tableView(), {1, 0}));
    ASSERT_TRUE(driver().pressAlertButton(1));
    driver().advance(1);
    auto* practice = dynamic_cast<ExerciseViewController*>(navigation->topViewController());
    ASSERT_NE(practice, nullptr);

    // The play ring starts the lesson; the clock runs until the first sentence's own sound plays.
    ASSERT_TRUE(driver().tap(practice->controls().playRing()));
    // The dot ends the number, so the prefix fits sentence 1 with whatever extension but not
    // sentence 10.
    const std::string firstSentence =
        EVGetPathWithType(EVPathTypeLessonDir, std::shared_ptr<const Lesson>(book->lessons.at(0))).value() + "/1.";
    bool heard = false;
    // The clock jumps from one due event to the next. The loop gives up after 200 of them, or
    // sooner when nothing is due, so a silent lesson fails instead of hanging.
    for (int i = 0; i < 200 && !heard; ++i) {
        const auto& player = practice->audioPlayer();
        heard = player && player->isPlaying() && player->path().rfind(firstSentence, 0) == 0;
        if (!heard && !driver().advanceToNextEvent()) break;
    }
    EXPECT_TRUE(heard);
    EXPECT_EQ(practice->currentSentenceIndex(), 0);
}

}  // namespace follow_read_opening_test
} // namespace shelltest
