/*
 * Plays rounds on the practice screen against a fake school server and checks what is stored,
 * zipped, sent and shown at their end. The fixture's upload handler counts the files of a received
 * zip and keeps the counts behind a mutex, while the tests move the driver's clock on with runTo()
 * and tap the screen's controls. One parameterised test ends the lesson-end prompt in ten ways;
 * the others cover missing study recordings, silence, the move to the next lesson and scrolling.
 * Tests that count uploads wait for the recordings queue first, since a late job would otherwise
 * go uncounted.
 */
#include "ExerciseScreenTest.h"

#include "core/zip/ZipArchive.h"
#include "platform/ui/SegmentedControl.h"
#include "practice/LessonNavigation.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <fstream>
#include <mutex>

namespace round_end_test {

using namespace practicetest;
namespace mode = practice::mode;

// The number of files in a zip given as bytes.
std::size_t zipEntryCount(const std::string& bytes)
{
    TempDir folder("parlora-round-zip");
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // archive is opened by its path.
    std::ofstream(folder.file("upload.zip"), std::ios::binary) << bytes;
    ZipArchive zip;
    // A zip that does not open counts as 0 files, so it still appears in the list of uploads and
    // makes the comparison with {3} fail.
    if (!zip.unzipOpenFile(folder.file("upload.zip"))) return 0;
    fs::create_directories(folder.path() / "out");
    zip.unzipFileTo((folder.path() / "out").string(), std::nullopt, true);
    zip.unzipCloseFile();
    // The empty braces are the end iterator. The count covers direct children of "out", so a
    // folder inside the zip would count as one.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder.path() / "out"), {}));
}

// Rounds practised to their last sentence against the fake school server, which notes the number of
// recordings in every recordings zip it receives.
class RoundEndTest : public ExerciseUploadTest {
protected:
    RoundEndTest()
    {
        server().setReply("multiScore", {200, "{'result':1}"});
        server().setUpload(FileUploader::kUploadPath, [this](const schoolserver::SchoolServer::Request& request) {
            // Shares zipSizes with uploadedZips(), which the test calls while uploads may still be
            // arriving.
            std::lock_guard lock(mutex);
            for (const auto& part : request.parts)
                if (part.fileName.ends_with(".zip")) zipSizes.push_back(zipEntryCount(part.bytes));
            return uploadReply("success");
        });
    }
    // Runs the clock event by event until `done`, waiting a little for the background's work (the
    // zip) whenever nothing waits on the clock.
    bool runTo(const std::function<bool()>& done)
    {
        // Gives up after 600 turns, or after four waits of 0.5 that end without `done`. The idle
        // count is never reset by later clock events, so the four waits need not follow one
        // another. A `done` that stays false therefore runs the clock until nothing is left on it.
        for (int i = 0, idle = 0; i < 600 && idle < 4 && !done(); ++i)
            if (!driver().advanceToNextEvent()) idle += driver().runUntil(done, 0.5) ? 0 : 1;
        return done();
    }
    bool promptPlaying()
    {
        // There may be no player yet, and the player also serves other sounds, so both the pointer
        // and the tag are checked.
        const auto& player = screen->audioPlayer();
        return player && player->tag() == Screen::kLessonEndPrompt;
    }
    std::size_t storedResults()
    {
        std::size_t count = 0;
        // Sums over all accounts, so a result filed under the wrong account is counted too.
        for (const auto& [account, results] : DataSource::sharedDataSource()->userResults) count += results.size();
        return count;
    }
    std::vector<std::size_t> uploadedZips()
    {
        // Returns a copy made under the lock, so that callers can compare it without holding the
        // mutex.
        std::lock_guard lock(mutex);
        return zipSizes;
    }
    static std::string lessonEndPrompt()
    {
        return (fs::path(PARLORA_RESOURCES_DIR) / "wavpath" / "You have finished this session Here is the result.wav")
            .string();
    }

    std::mutex mutex;
    std::vector<std::size_t> zipSizes;
};

// CannotBeOpened refuses the prompt's file at the start; Breaks lets it open and then fails its
// decoding, which takes the screen through a different path.
enum class PromptFault { None, CannotBeOpened, Breaks };

// One way the lesson-end prompt is left or fails: a fault of its file, or `during` while it plays.
struct LeavingCase {
    // Becomes the last part of the test's name, where GoogleTest accepts letters and digits but no
    // blanks.
    const char* name;
    PromptFault fault;
    // Null where the prompt is left to itself, either to play out or to fail.
    std::function<void(RoundEndTest&, Screen&)> during;
    // False for the ways that leave the finished round: Back, the left swipe and the dictation
    // segment. The upload is expected even then.
    bool reportShown;
};

class RoundEndLeavingTest : public RoundEndTest, public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(RoundEndLeavingTest, FinishedRoundIsStoredAndUploadedOnceHoweverTheLessonEndPromptEnds)
{
    const LeavingCase& c = GetParam();
    // The faults are set before the screen opens, so they are in place whenever it reaches for the
    // prompt.
    if (c.fault == PromptFault::CannotBeOpened) media().refuseOpening(lessonEndPrompt());
    if (c.fault == PromptFault::Breaks) media().failDecoding(lessonEndPrompt(), 0.2);
    open(mode::kSmart);
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    // A prompt that cannot be opened may never count as playing, so a stored result or an upload
    // object also ends the wait.
    ASSERT_TRUE(runTo([&] { return promptPlaying() || screen->resultRepeatUpload() || storedResults() > 0; }));
    // Checked before `during` acts: the result must already be there, not be stored as a
    // consequence of leaving.
    EXPECT_EQ(storedResults(), 1u) << "stored when the last sentence is scored";
    if (c.during) c.during(*this, *screen);
    ASSERT_TRUE(driver().runUntil([&] { return !uploadedZips().empty(); }, 20));
    // The return value is ignored because in three of the ways no report comes. There the call
    // runs the clock down, which gives an unwanted report the time to appear.
    runTo([&] { return screen->resultAlertView() != nullptr; });
    // A second zip would still be in this queue; waiting brings it into the counts below.
    LessonNavigation::recordingsQueue().waitUntilAllOperationsAreFinished();
    EXPECT_EQ(storedResults(), 1u);
    EXPECT_EQ(requestsFor("multiScore", schoolserver::SchoolServer::Site::School), 1u);
    // The inner braces make a list of one element with the value 3, not a list of three elements.
    // Two uploads would give {3, 3}.
    EXPECT_EQ(uploadedZips(), (std::vector<std::size_t>{3})) << "one zip with the three recordings";
    EXPECT_EQ(screen->resultAlertView() != nullptr, c.reportShown);
}

// Sends the button's action directly, without a tap through the driver. Having the signature of
// `during`, it can stand in the table by name.
void tapStart(RoundEndTest&, Screen& screen) { screen.playPauseButton().sendActions(ui::TouchUpInside); }

INSTANTIATE_TEST_SUITE_P(
    Ways, RoundEndLeavingTest,
    ::testing::Values(
        LeavingCase{"PromptPlaysToItsEnd", PromptFault::None, nullptr, true},
        LeavingCase{"Back", PromptFault::None,
                    [](RoundEndTest&, Screen& s) { s.navigationController()->popViewController(false); }, false},
        LeavingCase{"LeftSwipe", PromptFault::None,
                    [](RoundEndTest&, Screen& s) { s.swipeAction(LessonNavigation::kSwipeLeft); }, false},
        LeavingCase{"DictationSegment", PromptFault::None,
                    [](RoundEndTest&, Screen& s) {
                        // The index is set before the event is sent, so that the handler finds the
                        // new segment selected.
                        s.segmentControl().setSelectedSegmentIndex(0);
                        s.segmentControl().sendActions(ui::ValueChanged);
                    },
                    false},
        LeavingCase{"StartButton", PromptFault::None, tapStart, true},
        LeavingCase{"PlayRing", PromptFault::None,
                    [](RoundEndTest&, Screen& s) { s.controls().playRing().sendActions(ui::TouchUpInside); }, true},
        LeavingCase{"ModePicker", PromptFault::None, [](RoundEndTest&, Screen& s) { s.handFreeSwitchAction(); }, true},
        LeavingCase{"SettingsPopup", PromptFault::None, [](RoundEndTest&, Screen& s) { s.settingAction(); }, true},
        LeavingCase{"PromptCannotBeOpened", PromptFault::CannotBeOpened, nullptr, true},
        LeavingCase{"PromptBreaks", PromptFault::Breaks, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoundEndTest, LessonWhoseLastSentenceHasNoStudyRecordingEndsWithItsUploadedReport)
{
    // "Unit 1 Hello!": its last sentence, "Goodbye.", has no study recording in the package.
    lesson->lessonId = 896;
    lesson->lessonName = "Unit 1 Hello!";
    // The package goes to the path worked out from the lesson, so lessonId is set first. copy_file
    // throws if the target exists, hence one copy before the loop serves both modes.
    fs::copy_file(std::string(PARLORA_DEMO_DIR) + "/webcall/downloadEncryptedById/896.bin",
                  *EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson)));
    for (std::int64_t automatic : {mode::kSmart, mode::kQuick}) {
        SCOPED_TRACE(automatic);
        open(automatic);
        ASSERT_EQ(lesson->sentences()->size(), 4u);
        ASSERT_TRUE(driver().tap(screen->controls().playRing()));
        ASSERT_TRUE(runTo([&] { return screen->resultAlertView() != nullptr; }))
            << "at sentence " << screen->currentSentenceIndex() << ", "
            << (driver().topAlert() ? driver().topAlert()->message() : "no alert");
        // Four sentences less the one without a study recording leave three results.
        EXPECT_EQ(screen->resultRepeatUpload()->sentenceResults().size(), 3u);
        ASSERT_TRUE(waitForStatus("成绩上传成功")) << status();
        // The old screen is popped, its pending work settled and the pointer dropped before the
        // next turn opens a new one.
        navigation->popViewController(false);
        driver().settle();
        screen.reset();
    }
    // One result for each of the two modes; the store is not emptied between them.
    EXPECT_EQ(storedResults(), 2u);
}

// A lesson read in silence, in each strictness: the engine finds nothing to score (status -6), so no reading
// is accepted, nothing is stored or sent, and the report says so. (Refusals by the off-script check are no
// accepted readings either; here the recogniser lets them pass, so that no advice alert pauses the round.)
TEST_F(RoundEndTest, LessonReadInSilenceIsNeitherStoredNorSentAndItsReportSaysSo)
{
    media::PcmAudio silence;
    silence.samples.assign(16000, 0);
    media().setRecordingSource(silence);
    // Status -6 with score 0, although the syllables still carry 55: the status must decide, not
    // the syllable scores.
    engines->assessment = FeedbackEngines::record(-6, 0, {{{"he", 55}, {"llo", 55}}});
    engines->recognised = std::string("Hello");
    for (std::int64_t strictness : {0, 1, 2}) {
        SCOPED_TRACE(strictness);
        DataSource::sharedDataSource()->appSetting()->strictDegree = strictness;
        open(mode::kSmart);
        ASSERT_TRUE(driver().tap(screen->controls().playRing()));
        ASSERT_TRUE(runTo([&] { return screen->resultAlertView() != nullptr; })) << "at sentence " << screen->currentSentenceIndex() << ", "
            << (driver().topAlert() ? driver().topAlert()->message() : "no alert");
        ResultAlertView& report = *screen->resultAlertView();
        EXPECT_EQ(status(), "没有听到朗读，成绩未上传");
        expectSecondButton(ResultAlertView::kMoreTag, "更多");
        const auto* completeness = dynamic_cast<ui::Label*>(report.card().viewNamed("completeValue"));
        ASSERT_NE(completeness, nullptr);
        EXPECT_EQ(completeness->text(), "差");
        // A round without an accepted reading totals 5, not 0.
        EXPECT_EQ(report.result()->totalScore, 5);
        driver().runUntil([] { return false; }, 1);  // time for an upload, were one started
        LessonNavigation::recordingsQueue().waitUntilAllOperationsAreFinished();
        // Read a second time, since an upload started late would have replaced the text.
        EXPECT_EQ(status(), "没有听到朗读，成绩未上传");
        navigation->popViewController(false);
        driver().settle();
        screen.reset();
    }
    EXPECT_EQ(storedResults(), 0u);
    EXPECT_EQ(requestsFor("multiScore", schoolserver::SchoolServer::Site::School), 0u);
    EXPECT_TRUE(uploadedZips().empty());
}

TEST_F(RoundEndTest, SentenceWithoutAStudyRecordingIsSkippedByPlayAllAndStopsTheSingleSentenceModeQuietly)
{
    lesson->lessonId = 896;
    fs::copy_file(std::string(PARLORA_DEMO_DIR) + "/webcall/downloadEncryptedById/896.bin",
                  *EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson)));
    open(mode::kSingleSentence);
    // Rows count from 0, so row 3 is the fourth sentence, the one without a study recording.
    ASSERT_TRUE(testsupport::TableDriver(driver()).selectRow(screen->tableView(), {0, 3}));
    // Runs the clock out, so that an alert or an assessment set off by the selection would have
    // come by now.
    runTo([] { return false; });
    EXPECT_EQ(driver().topAlert(), nullptr);
    EXPECT_FALSE(screen->isRunning());
    EXPECT_TRUE(engines->assessCalls.empty());

    ASSERT_TRUE(driver().tap(screen->playAllButton()));
    std::vector<int> rows;
    // The condition serves as a recorder: runTo() calls it before each event, and it returns false
    // to keep going. Zeros are dropped and repeats merged, so 0, 1, 1, 2, 3 becomes {1, 2, 3}.
    runTo([&] {
        if (screen->playAllCurrentIndex() > 0 &&
            (rows.empty() || rows.back() != screen->playAllCurrentIndex()))
            rows.push_back(static_cast<int>(screen->playAllCurrentIndex()));
        return false;
    });
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3})) << "the fourth sentence is passed over";
    EXPECT_EQ(driver().topAlert(), nullptr);
}

TEST_F(RoundEndTest, RecordingsOfALessonAreNotPlayedInTheNextLesson)
{
    auto next = std::make_shared<Lesson>();
    next->bookIndexID = book->bookIndexID;
    next->lessonId = 898;
    next->lessonName = "Unit 3 Let's play!";
    next->status = Lesson::kStatusReady;
    lesson->status = Lesson::kStatusReady;
    // The order in the book makes `next` the lesson that the left swipe leads to.
    book->lessons = {lesson, next};
    fs::copy_file(std::string(PARLORA_DEMO_DIR) + "/webcall/downloadEncryptedById/898.bin",
                  *EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(next)));
    open(mode::kSmart);
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    // At least one recording must exist in the first lesson, or its absence in the next would
    // prove nothing.
    ASSERT_TRUE(runTo([&] { return !screen->recordPaths().empty(); }));
    ASSERT_TRUE(driver().swipe(screen->tableView(), ui::SwipeGestureRecognizer::Direction::Left));
    driver().settle();
    auto following = std::dynamic_pointer_cast<Screen>(navigation->viewControllers().back());
    ASSERT_TRUE(following);
    ASSERT_NE(following, screen);
    LessonNavigation::recordingsQueue().waitUntilAllOperationsAreFinished();
    ASSERT_TRUE(driver().tap(following->playAllRecordButton()));
    // The message is evaluated only when the check fails, so the player is not touched in the
    // passing case.
    ASSERT_NE(driver().topAlert(), nullptr) << "playing " << following->audioPlayer()->path();
    EXPECT_EQ(driver().topAlert()->message(), "当前没有任何录音");
}

TEST_F(RoundEndTest, AutomaticModesKeepTheCurrentRowInSightOfALongLesson)
{
    lesson->lessonId = 905;  // "Unit 5 My day": twelve sentences
    fs::copy_file(std::string(PARLORA_DEMO_DIR) + "/webcall/downloadEncryptedById/905.bin",
                  *EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson)));
    open(mode::kQuick);
    ASSERT_EQ(lesson->sentences()->size(), 12u);
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    for (int row = 1; row < 12; ++row) {
        // runTo() tests the condition between single events, so it stops at this row before the
        // round moves on.
        ASSERT_TRUE(runTo([&] { return screen->currentSentenceIndex() == row; })) << row;
        driver().advance(1);  // the scroll's animation
        ui::TableView& table = screen->tableView();
        const ui::Rect shown = table.bounds();
        const ui::Rect current = table.rectForRow({0, row});
        // The whole row must lie within the visible part. For example, a row 44 high at y 440 in a
        // table 400 high needs a scroll offset from 84 to 440.
        EXPECT_GE(current.origin.y, shown.origin.y) << row;
        EXPECT_LE(current.origin.y + current.size.height, shown.origin.y + shown.size.height) << row;
    }
}

}  // namespace round_end_test
