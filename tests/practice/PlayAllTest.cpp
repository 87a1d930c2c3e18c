/*
 * Drives the two whole-lesson runs of the follow-read screen, one through the reference sentences
 * and one through the pupil's recordings, by taps, notifications and a clock that the test moves.
 * Helpers in the fixture read the outcome back from the screen: the file that plays, the row tints
 * and the button pictures. A test calls open() before it uses the screen, and record() before a
 * recordings run that should find something to play. The cases cover pausing, resuming, switching
 * between the runs, leaving one for sentence practice, and clearing earlier scores.
 */
#include "ExerciseScreenTest.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/KitNotifications.h"
#include "practice/LessonNavigation.h"
#include "practice/PlayAllRun.h"

#include <fstream>

namespace play_all_test {

using namespace practicetest;

// Blue marks the row that sounds in play-all and green the one in the recordings run. Other rows
// are grey, and white is the first row once the list is back at rest.
const ui::Color kBlue = ui::Color::rgb(193, 240, 255);
const ui::Color kGreen = ui::Color::rgb(188, 255, 201);
const ui::Color kGrey = ui::Color::rgb(239, 239, 239);
const ui::Color kWhite = ui::Color::whiteColor();

// Play-all and play-all-recordings on the follow-read screen of the three-sentence demo lesson.
class PlayAllTest : public ExerciseFlowTest {
protected:
    ui::Color rowColor(int row)
    {
        // Pending layout is applied first, so the cell is read in its current state. A row without
        // a cell gives the clear colour, which is none of the tints above, so a comparison fails
        // instead of crashing.
        screen->tableView().layoutIfNeeded();
        auto* cell = screen->tableView().cellForRow({0, row});
        return cell ? cell->contentView().backgroundColor() : ui::Color::clear();
    }
    std::vector<ui::Color> rowColors() { return {rowColor(0), rowColor(1), rowColor(2)}; }
    // The file the player plays now ("" when nothing plays).
    std::string playing()
    {
        // A paused player gives "" just as a finished or absent one does, so tests that must tell
        // a pause from an end also look at the run's index.
        const auto& player = screen->audioPlayer();
        return player && player->isPlaying() ? fs::path(player->path()).filename().string() : std::string();
    }
    std::string reference(int row)
    {
        // The looked-up path is dereferenced directly, so this helper needs a lesson whose
        // sentence files are present.
        return fs::path(*EVGetPathWithType(EVPathTypeSentenceWav, std::shared_ptr<const Sentence>((*lesson->sentences())[row])))
            .filename()
            .string();
    }
    // A pupil's recording of sentence `row` playing one second.
    void record(int row)
    {
        const fs::path folder = practice::AttemptScorer::recordingsFolder(book->bookIndexID, lesson->lessonId);
        fs::create_directories(folder);
        const std::string path = (folder / practice::AttemptScorer::mp3Name(row)).string();
        // The bytes are no real audio; the length comes from the duration set for the path. The
        // temporary stream closes at the end of the statement, so the file is complete before a
        // run looks for it. Row 0 becomes 1-1.mp3 and row 2 becomes 1-3.mp3.
        std::ofstream(path) << "mp3";
        media().setDuration(path, 1.0);
    }
    // Runs the clock until the player moves to another file; the new file ("" when the run ended).
    std::string nextSound()
    {
        // Moves from event to event and stops at the first change, when no event is left, or after
        // 50. A silent gap counts as a change and comes back as "", so asking for the next file
        // also checks that the run goes on without one.
        const std::string now = playing();
        for (int i = 0; i < 50; ++i) {
            if (!driver().advanceToNextEvent()) break;
            if (playing() != now) break;
        }
        return playing();
    }
    std::string picture(ui::Button& button)
    {
        const auto image = button.backgroundImage(ui::Normal);
        return image ? image->name : std::string();
    }
};

TEST_F(PlayAllTest, ResumedRunRepeatsTheInterruptedSentenceAndRowTintsFollowTheRun)
{
    open(1);
    ASSERT_TRUE(driver().tap(screen->playAllButton()));
    EXPECT_EQ(playing(), reference(0));
    EXPECT_EQ(screen->audioPlayer()->tag(), Screen::kPlayAllReference);
    EXPECT_EQ(rowColor(0), kBlue);
    EXPECT_EQ(picture(screen->playAllButton()), "quanwenbofang_blue.png");
    EXPECT_FALSE(screen->controls().playRing().isUserInteractionEnabled()) << "sentence practice waits";

    EXPECT_EQ(nextSound(), reference(1));
    EXPECT_EQ(rowColor(0), kGrey);
    EXPECT_EQ(rowColor(1), kBlue);
    // The index runs one ahead of the row that sounds: row 1 plays and the index is 2. Resuming at
    // 2 therefore has to replay row 1, while 0 is the value once a run is over.
    EXPECT_EQ(screen->playAllCurrentIndex(), 2);

    ASSERT_TRUE(driver().tap(screen->playAllButton()));  // pause
    EXPECT_EQ(playing(), "");
    EXPECT_FALSE(screen->isRunning());
    EXPECT_EQ(picture(screen->playAllButton()), "quanwenbofang_gray.png");
    EXPECT_EQ(screen->playAllCurrentIndex(), 2) << "a paused run keeps its place";
    driver().advance(10);
    EXPECT_EQ(playing(), "");

    ASSERT_TRUE(driver().tap(screen->playAllButton()));  // resume
    EXPECT_EQ(playing(), reference(1)) << "the interrupted sentence again";
    EXPECT_EQ(rowColor(1), kBlue);
    EXPECT_EQ(nextSound(), reference(2));
    EXPECT_EQ(rowColor(2), kBlue);
    EXPECT_EQ(nextSound(), "");
    EXPECT_EQ(screen->playAllCurrentIndex(), 0);
    EXPECT_EQ(screen->currentSentenceIndex(), 0);
    EXPECT_FALSE(screen->isRunning());
    EXPECT_FALSE(screen->isPause());
    EXPECT_EQ(picture(screen->playAllButton()), "quanwenbofang_gray.png");
    EXPECT_EQ(rowColors(), (std::vector<ui::Color>{kWhite, kGrey, kGrey})) << "the rows as the list draws them";
    EXPECT_TRUE(screen->controls().playRing().isUserInteractionEnabled());
    EXPECT_TRUE(missingPictures().empty()) << joined(missingPictures());
}

TEST_F(PlayAllTest, RecordingsRunSkipsSentencesWithoutARecording)
{
    open(1);
    record(0);
    record(2);
    ASSERT_TRUE(driver().tap(screen->playAllRecordButton()));
    EXPECT_EQ(playing(), "1-1.mp3");
    EXPECT_EQ(screen->audioPlayer()->tag(), Screen::kPlayAllRecording);
    EXPECT_EQ(rowColor(0), kGreen);
    EXPECT_EQ(picture(screen->playAllRecordButton()), "genduquanfang_blue.png");
    EXPECT_EQ(nextSound(), "1-3.mp3");
    EXPECT_EQ(rowColor(0), kGrey);
    EXPECT_EQ(rowColor(2), kGreen);
    // Row 1 has no recording and is passed without a sound or an alert, yet it counts: with row 2
    // playing the index is 3, not 2.
    EXPECT_EQ(screen->playAllRecordCurrentIndex(), 3);
    EXPECT_EQ(nextSound(), "");
    EXPECT_EQ(screen->playAllRecordCurrentIndex(), 0);
    EXPECT_EQ(screen->currentSentenceIndex(), 0);
    EXPECT_FALSE(screen->isRunning());
    EXPECT_EQ(picture(screen->playAllRecordButton()), "genduquanfang_gray.png");
    EXPECT_EQ(driver().topAlert(), nullptr);
}

TEST_F(PlayAllTest, RunsWithNothingToPlaySayWhyAndResetTheControls)
{
    const struct {
        const char* name;
        bool recordings;
        std::int64_t lessonId;
        const char* message;
    } cases[] = {
        {"no recording", true, 897, "当前没有任何录音"},
        {"no sentence files", false, 898, "获取句子文件失败,重新下载本课可能解决！"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The replaced lesson stays in the fixture for later cases, so the order of the cases
        // matters.
        if (row.lessonId != lesson->lessonId) {  // a lesson whose package is not on the device
            lesson = std::make_shared<Lesson>();
            lesson->bookIndexID = book->bookIndexID;
            lesson->lessonId = row.lessonId;
        }
        open(1);  // without sentence files the screen's own alert says so too; the run is asked under it
        ui::Button& button = row.recordings ? screen->playAllRecordButton() : screen->playAllButton();
        if (row.recordings)
            screen->playAllRecordAction();
        else
            screen->playAllAction();
        // The run's message must lie on top, over an alert that the screen may have put up itself.
        // The loop at the end presses the alerts away one by one, so the next case starts without
        // them.
        ASSERT_TRUE(driver().topAlert());
        EXPECT_EQ(driver().topAlert()->message(), row.message);
        EXPECT_EQ(playing(), "");
        EXPECT_FALSE(screen->isRunning());
        EXPECT_FALSE(screen->isPause());
        EXPECT_EQ(screen->playAllCurrentIndex() + screen->playAllRecordCurrentIndex(), 0);
        EXPECT_EQ(picture(button), row.recordings ? "genduquanfang_gray.png" : "quanwenbofang_gray.png");
        EXPECT_TRUE(screen->controls().playRing().isUserInteractionEnabled());
        while (driver().pressAlertButton(0)) driver().advance(1);
    }
}

TEST_F(PlayAllTest, StartingOneRunStopsTheOther)
{
    open(1);
    // With a recording for row 1 alone, the recordings run starts at the second sentence. Play-all
    // must then start at row 0, which shows that it does not take over the other run's place.
    record(1);
    ASSERT_TRUE(driver().tap(screen->playAllRecordButton()));
    EXPECT_EQ(playing(), "1-2.mp3");
    EXPECT_EQ(rowColor(1), kGreen);

    ASSERT_TRUE(driver().tap(screen->playAllButton()));
    // A run that is replaced loses its place, unlike a paused one, so the index is 0 and not 2.
    EXPECT_EQ(screen->playAllRecordCurrentIndex(), 0);
    EXPECT_EQ(picture(screen->playAllRecordButton()), "genduquanfang_gray.png");
    EXPECT_EQ(playing(), reference(0)) << "play-all from its own start";
    EXPECT_EQ(rowColor(1), kGrey);
    EXPECT_EQ(rowColor(0), kBlue);

    ASSERT_TRUE(driver().tap(screen->playAllRecordButton()));
    EXPECT_EQ(screen->playAllCurrentIndex(), 0);
    EXPECT_EQ(picture(screen->playAllButton()), "quanwenbofang_gray.png");
    EXPECT_EQ(rowColor(0), kGrey);
    EXPECT_EQ(playing(), "1-2.mp3");
}

TEST_F(PlayAllTest, StartingARunStopsTheSentencePractice)
{
    open(1);
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    for (int i = 0; i < 200 && !screen->controls().recordRing().isFilling(); ++i)
        ASSERT_TRUE(driver().advanceToNextEvent());
    ASSERT_TRUE(screen->controls().recordRing().isFilling()) << "recording";
    ASSERT_TRUE(driver().tap(screen->playAllButton()));
    EXPECT_FALSE(screen->controls().recordRing().isFilling());
    EXPECT_EQ(playing(), reference(0));
    // Lets the clock run on with the loop condition doing the work. The check for scoring comes
    // afterwards, so a late assessment of the cut recording would be seen.
    for (int i = 0; i < 400 && driver().advanceToNextEvent(); ++i) {
    }
    EXPECT_TRUE(engines->assessCalls.empty()) << "the cut recording is not scored";
    EXPECT_EQ(screen->playAllCurrentIndex(), 0) << "the run played to its end";
}

TEST_F(PlayAllTest, ResignActivePausesPlayAllAndNothingElse)
{
    open(1);
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Posted before a run exists, because a handler that merely toggled the button would start
    // play-all here.
    center.post(ui::notifications::kApplicationWillResignActive);
    EXPECT_EQ(screen->playAllCurrentIndex(), 0) << "nothing runs, nothing starts";
    EXPECT_EQ(playing(), "");

    ASSERT_TRUE(driver().tap(screen->playAllButton()));
    ASSERT_EQ(playing(), reference(0));
    center.post(ui::notifications::kApplicationWillResignActive);
    EXPECT_EQ(playing(), "");
    // isPause() is false after this kind of pause; what shows it is the kept index, 1 for row 0,
    // with nothing playing.
    EXPECT_FALSE(screen->isPause());
    EXPECT_EQ(screen->playAllCurrentIndex(), 1);
    EXPECT_EQ(picture(screen->playAllButton()), "quanwenbofang_gray.png");
    center.post(ui::notifications::kApplicationWillResignActive);
    EXPECT_EQ(playing(), "") << "a paused run stays paused";

    record(0);
    ASSERT_TRUE(driver().tap(screen->playAllRecordButton()));
    ASSERT_EQ(playing(), "1-1.mp3");
    // The recordings run pauses on the same notification and keeps its own index of 1. Play-all is
    // at 0 because starting the recordings cleared it.
    center.post(ui::notifications::kApplicationWillResignActive);
    EXPECT_EQ(playing(), "") << "the recordings pause too, and play-all does not start";
    EXPECT_EQ(screen->playAllCurrentIndex(), 0);
    EXPECT_EQ(screen->playAllRecordCurrentIndex(), 1);
}

struct RowTapCase {
    const char* name;
    bool recordings;
    int tag;
    const char* message;
};

class PlayAllRowTapTest : public PlayAllTest, public ::testing::WithParamInterface<RowTapCase> {};

TEST_P(PlayAllRowTapTest, RowTapOffersToLeaveTheRun)
{
    const RowTapCase& row = GetParam();
    open(0);
    record(0);
    record(1);
    ui::Button& button = row.recordings ? screen->playAllRecordButton() : screen->playAllButton();
    const auto index = [&] { return row.recordings ? screen->playAllRecordCurrentIndex() : screen->playAllCurrentIndex(); };
    ASSERT_TRUE(driver().tap(button));
    ASSERT_EQ(playing(), row.recordings ? "1-1.mp3" : reference(0));
    const std::string second = nextSound();
    ASSERT_EQ(second, row.recordings ? "1-2.mp3" : reference(1));
    testsupport::TableDriver table(driver());
    ASSERT_TRUE(table.selectRow(screen->tableView(), {0, 2}));
    ASSERT_TRUE(driver().topAlert());
    EXPECT_EQ(driver().topAlert()->tag(), row.tag);
    EXPECT_EQ(driver().topAlert()->message(), row.message);
    EXPECT_EQ(driver().topAlert()->buttonTitles(), (std::vector<std::string>{"取消", "确定"}));
    EXPECT_EQ(playing(), "") << "paused while asking";
    EXPECT_EQ(index(), 2);

    ASSERT_TRUE(driver().pressAlertButton(0));  // "取消": the run goes on
    EXPECT_EQ(playing(), second);
    // Shorter than the one second a recording lasts, so that run is still going when the row is
    // tapped again.
    driver().advance(0.2);

    ASSERT_TRUE(table.selectRow(screen->tableView(), {0, 2}));
    ASSERT_TRUE(driver().pressAlertButton(1));  // "确定": practise instead
    driver().advance(1);
    EXPECT_EQ(index(), 0);
    // Practice returns to the first sentence, although row 2 was the one tapped.
    EXPECT_EQ(screen->currentSentenceIndex(), 0);
    EXPECT_FALSE(screen->isRunning());
    EXPECT_FALSE(screen->isPause());
    EXPECT_EQ(playing(), "");
    EXPECT_TRUE(screen->controls().playRing().isUserInteractionEnabled());
}

// The name of a case becomes part of the test name, where GoogleTest wants letters and digits, so
// it must have no spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Runs, PlayAllRowTapTest,
                         ::testing::Values(RowTapCase{"PlayAll", false, Screen::kLeavePlayAllAlertTag, "离开全文播放，进行跟读"},
                                           RowTapCase{"Recordings", true, Screen::kLeavePlayAllRecordAlertTag,
                                                      "离开跟读全放，进行跟读"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayAllTest, PopupOverARunGoesBackToTheFirstSentenceWhenItCloses)
{
    open(0);
    ASSERT_TRUE(driver().tap(screen->playAllButton()));
    EXPECT_EQ(nextSound(), reference(1));
    // Unlike a pause by the button, this gives up the place in the run, so the index is 0 at once.
    screen->pauseAllWhenSetting();
    EXPECT_EQ(playing(), "");
    EXPECT_EQ(screen->playAllCurrentIndex(), 0);
    EXPECT_EQ(rowColor(1), kGrey);
    // A result planted for the third sentence shows whether closing the popup clears the round.
    // The first close after the interrupted run does; the second leaves the new result alone.
    screen->result()->setSentenceResult(std::make_shared<SentenceResult>(), (*lesson->sentences())[2]->sentenceIndexID);
    screen->viewWillDismiss();
    EXPECT_TRUE(screen->result()->sentenceResults().empty());
    EXPECT_EQ(screen->currentSentenceIndex(), 0);

    screen->result()->setSentenceResult(std::make_shared<SentenceResult>(), (*lesson->sentences())[2]->sentenceIndexID);
    screen->viewWillDismiss();
    EXPECT_EQ(screen->result()->sentenceResults().size(), 1u) << "only once after the interrupted run";
}

TEST_F(PlayAllTest, PlayAllOverAScoredRoundAsksBeforeClearingIt)
{
    struct Case {
        const char* name;
        bool recordings;
    };
    for (const Case& c : {Case{"play-all", false}, Case{"play-all-recordings", true}}) {
        SCOPED_TRACE(c.name);
        open(0);
        record(0);
        // One scored sentence is enough to bring up the question. Cancelling keeps the score and
        // starts nothing, so the second tap has to ask again.
        screen->result()->setSentenceResult(std::make_shared<SentenceResult>(), (*lesson->sentences())[0]->sentenceIndexID);
        ui::Button& button = c.recordings ? screen->playAllRecordButton() : screen->playAllButton();
        ASSERT_TRUE(driver().tap(button));
        ASSERT_NE(driver().topAlert(), nullptr);
        EXPECT_EQ(driver().topAlert()->message(), "重新开始将清除本轮成绩，确定吗？");
        EXPECT_EQ(playing(), "");
        ASSERT_TRUE(driver().pressAlertButton(0));  // "取消"
        EXPECT_EQ(screen->result()->sentenceResults().size(), 1u);
        EXPECT_EQ(playing(), "");

        ASSERT_TRUE(driver().tap(button));
        ASSERT_TRUE(driver().pressAlertButton(1));  // "确定"
        EXPECT_TRUE(screen->result()->sentenceResults().empty());
        EXPECT_NE(playing(), "");
        // Takes the screen down before the next case opens a new one. Waiting for the recordings
        // queue keeps its work from running on into that case.
        navigation->popViewController(false);
        driver().settle();
        screen.reset();
        LessonNavigation::recordingsQueue().waitUntilAllOperationsAreFinished();
    }
}

}  // namespace play_all_test
