/*
 * Runs the practice screen on a virtual clock with scripted speech engines and checks which sounds
 * come in which step, what gets scored and which alert stops a run. A test opens a mode by number,
 * taps a control through the driver, then steps from event to event, either to the end with run or
 * part-way with runUntil. What was heard is compared as "kind@step" text, so order and screen
 * state are checked together. Further fixtures look at the rows of the sentence list, at painted
 * pixels and at the alerts that leave the screen. The fixture shares engines, lesson and
 * navigation with the screen, so a failure or a recognised text has to be scripted before the step
 * that meets it.
 */
#include "ExerciseScreenTest.h"
#include "practice/ExerciseSentenceList.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "support/WaitFor.h"

namespace {

using namespace practicetest;

TEST_F(ExerciseFlowTest, SmartModePassesEverySentenceAndStoresTheRound)
{
    open(1);
    // A precondition for the rest: the sound list, the half-way prompt and the result counts below
    // are written for three sentences.
    ASSERT_EQ(lesson->sentences()->size(), 3u);
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"begin ExerciseViewController"}));
    // This one tap carries the whole lesson: the mode goes from sentence to sentence by itself, so
    // run returns only after the third one.
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    const auto sounds = run();
    // Per sentence: reference, record cue, stop cue, feedback, own recording, face, prompt.
    const std::vector<std::string> expected = {
        "1@2",                                                     // opening prompt
        "3@2", "4@3", "5@4", "6@4", "6@4", "7@4", "8@1", "9@1",  // sentence 1, "Next one"
        "3@2", "4@3", "5@4", "6@4", "6@4", "7@4", "8@1", "9@1",  // sentence 2
        "3@2", "4@3", "5@4", "6@4", "6@4", "7@4", "10@1",        // sentence 3: the lesson end cuts the face
    };
    EXPECT_EQ(joined(sounds), joined(expected));
    EXPECT_EQ(engines->assessCalls.size(), 3u) << "each attempt is scored once";
    // Holds the prompts between sentences, not the opening one, hence two names for three
    // sentences: go_on.wav follows the first and Next one.wav the second.
    EXPECT_EQ(prompts, (std::vector<std::string>{"go_on.wav", "Next one.wav"})) << "half-way after one of three";
    EXPECT_FALSE(screen->isRunning());
    // The finished round is waited for, as it need not be there when the last sound ends. It then
    // holds all three results while result() is already empty, so both sides of the hand-over are
    // checked.
    ASSERT_TRUE(driver().runUntil([&] { return screen->resultRepeatUpload() != nullptr; }));
    EXPECT_EQ(screen->resultRepeatUpload()->sentenceResults().size(), 3u);
    EXPECT_TRUE(screen->result()->sentenceResults().empty()) << "a fresh round begins";
    EXPECT_TRUE(fs::is_regular_file(screen->zipPath()));
    EXPECT_EQ(screen->recordPaths().size(), 3u);
    EXPECT_TRUE(missingPictures().empty()) << joined(missingPictures());
}

// One mode's run: the taps the pupil makes (p play ring, r record ring, f feedback button, s start
// button), each followed by running the clock until nothing waits, the sounds heard as "kind@step",
// and the silence in ms before each recording (from the end of the sound or the tap before it).
struct ModeRun {
    // 1 is smart, 2 quick, 3 recitation, 7 read-through, 0 single sentence and -1 listen and speak
    // apart.
    std::int64_t mode;
    std::string taps;
    std::vector<std::string> sounds;
    // Expected number of assessment calls over the whole row, not per tap.
    std::size_t scored;
    // One entry per recording, in order: {500, 500, 500} for three read-through recordings, {0}
    // where a single one starts with no silence before it.
    std::vector<long> pausesBeforeRecording;
};

// gtest builds a fresh fixture object for each row, so sounds, pauses and calls noted for one mode
// are not counted in the next.
class ExerciseModeFlowTest : public ExerciseFlowTest, public ::testing::WithParamInterface<ModeRun> {};

TEST_P(ExerciseModeFlowTest, SoundsFollowTheModesSteps)
{
    const ModeRun& row = GetParam();
    open(row.mode);
    std::vector<std::string> sounds;
    for (char tap : row.taps) {
        auto& controls = screen->controls();
        // The casts give the branches one common type, which the conditional needs to yield a
        // reference to different control classes. A letter other than p, r or s ends up at the
        // feedback button.
        ui::View& control = tap == 'p'   ? static_cast<ui::View&>(controls.playRing())
                            : tap == 'r' ? static_cast<ui::View&>(controls.recordRing())
                            : tap == 's' ? static_cast<ui::View&>(screen->playPauseButton())
                                         : static_cast<ui::View&>(controls.feedbackButton());
        ASSERT_TRUE(driver().tap(control)) << "tap " << tap << " in step " << screen->state();
        // The clock runs dry after each tap, so the next tap meets a screen at rest. For "pr" the
        // first pass adds only 3@2, and the second adds the sounds from the record cue to the
        // face.
        for (const auto& sound : run()) sounds.push_back(sound);
    }
    EXPECT_EQ(joined(sounds), joined(row.sounds));
    EXPECT_EQ(engines->assessCalls.size(), row.scored);
    EXPECT_EQ(recordingPauses, row.pausesBeforeRecording);
    EXPECT_TRUE(missingPictures().empty()) << joined(missingPictures());
}

// A row with "s" expects the same sounds as the ring row of its mode, and the one for mode 1
// repeats the list of the smart test above, so a changed sequence has to be edited in both places.
// The rows get no names, so gtest numbers them by position, and a row put in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(
    Modes, ExerciseModeFlowTest,
    ::testing::Values(
        // Quick: no feedback; the face sound carries the prompt; the next sentence's row starts at step 1,
        // and so does the fresh round that begins when the last sentence is scored.
        ModeRun{2, "p", {"1@2", "3@2", "4@3", "5@4", "8@1", "9@1", "3@2", "4@3", "5@4", "8@1", "9@1", "3@2", "4@3",
                         "5@4", "10@1"}, 3, {0, 0, 0}},
        // Recitation: records without playing the sentence; the prompt's end makes a record tap.
        ModeRun{3, "r", {"1@2", "5@1", "8@1", "9@1", "5@1", "8@1", "9@1", "5@1", "10@1"}, 3, {0, 0, 0}},
        // Read-through: no opening prompt and no go-on prompts; instead, half a second of silence
        // before every recording.
        ModeRun{7, "r", {"5@1", "8@1", "5@1", "8@1", "5@1", "10@1"}, 3, {500, 500, 500}},
        // Single sentence: the teacher audio, then the reference (the teacher audio's ring moves
        // nothing on), the record cue; 0.5 s after the ring end the stop cue is cut, scored once,
        // the feedback and the own recording follow, and the pupil stays on the sentence.
        ModeRun{0, "p", {"2@2", "3@2", "4@3", "5@4", "6@4", "7@4", "8@5"}, 1, {0}},
        // Listen and speak apart: a play tap plays the sentence alone; a record tap records; the
        // delayed feedback tap plays the feedback and the own recording.
        // The rebuilt row of the scored sentence shows it done (step 6).
        ModeRun{-1, "pr", {"3@2", "4@3", "5@4", "6@5", "7@5", "8@6"}, 1, {0}},
        // The start button begins as the mode's first ring does: the sentence's ring sweeps and its
        // end moves on to the recording.
        ModeRun{1, "s", {"1@2", "3@2", "4@3", "5@4", "6@4", "6@4", "7@4", "8@1", "9@1", "3@2", "4@3", "5@4", "6@4",
                         "6@4", "7@4", "8@1", "9@1", "3@2", "4@3", "5@4", "6@4", "6@4", "7@4", "10@1"}, 3, {0, 0, 0}},
        ModeRun{2, "s", {"1@2", "3@2", "4@3", "5@4", "8@1", "9@1", "3@2", "4@3", "5@4", "8@1", "9@1", "3@2", "4@3",
                         "5@4", "10@1"}, 3, {0, 0, 0}},
        ModeRun{3, "s", {"1@2", "5@1", "8@1", "9@1", "5@1", "8@1", "9@1", "5@1", "10@1"}, 3, {0, 0, 0}},
        ModeRun{0, "s", {"2@2", "3@2", "4@3", "5@4", "6@4", "7@4", "8@5"}, 1, {0}}));

}  // namespace

namespace {

// Adds a way to stop in the middle of a sentence, where run would go on until nothing waits.
class ExerciseEdgeTest : public ExerciseFlowTest {
protected:
    // Runs the clock until `done` holds; false when the events ran out first.
    bool runUntil(const std::function<bool()>& done, int limit = 400)
    {
        // The sounds noted here are dropped on return; callers look at the screen, the alerts or
        // the prompts instead.
        std::vector<std::string> sounds;
        // Weak, so that remembering the last player between two calls of note does not keep it
        // alive after the screen lets it go.
        std::weak_ptr<media::AudioPlayer> last;
        // The condition is tested before each step, so one that already holds leaves the clock
        // where it is. The limit counts events, not time; longer runs must pass a larger one.
        for (int i = 0; i < limit && !done(); ++i) {
            note(sounds, last);
            if (!driver().advanceToNextEvent()) break;
        }
        // When the condition or the limit ends the loop, the last event has not been noted yet;
        // this call picks up a sound which that event began.
        note(sounds, last);
        // Asked once more, so a condition met by the very last permitted event still counts. The
        // condition is therefore called repeatedly and must not change anything.
        return done();
    }
};

TEST_F(ExerciseEdgeTest, NothingPlaysBeforeTheScreenAppearsOrAfterItLeaves)
{
    // The screen is built by hand here, not through open, to get one that exists but has not
    // appeared yet. The mode is set before it is built.
    DataSource::sharedDataSource()->appSetting()->readMode = 1;
    screen = std::make_shared<Screen>(book, lesson, engines);
    const std::string prompt = (fs::path(PARLORA_RESOURCES_DIR) / "wavpath" / "go_on.wav").string();
    // Refused means both a false return and no player left behind.
    EXPECT_FALSE(screen->playSound(prompt, Screen::kGoOnPrompt));
    EXPECT_EQ(screen->audioPlayer(), nullptr);

    show();
    EXPECT_TRUE(screen->enterFlag());
    EXPECT_TRUE(screen->playSound(prompt, Screen::kGoOnPrompt));
    // settle lets the leaving callbacks run, after which the same call that succeeded a moment ago
    // has to be refused again.
    navigation->popViewController(false);
    driver().settle();
    EXPECT_FALSE(screen->enterFlag());
    EXPECT_FALSE(screen->playSound(prompt, Screen::kGoOnPrompt));
    // Exactly one begin and one end: neither the construction before show nor the refused sounds
    // may add an event.
    EXPECT_EQ(analytics->events,
              (std::vector<std::string>{"begin ExerciseViewController", "end ExerciseViewController"}));
}

// Pausing while the sentence plays or the pupil records: nothing moves on, the rings rest; starting
// again practises the interrupted sentence from its beginning and the lesson goes on to its end.
TEST_F(ExerciseEdgeTest, StartButtonPausesAndResumesTheInterruptedSentence)
{
    // Looks the ring up at each call because every pass of the loop opens a new screen. The
    // written return type matters: without it the lambda would return the ring by value.
    const auto ringOf = [this](bool record) -> CircularProgress& {
        return record ? screen->controls().recordRing() : screen->controls().playRing();
    };
    for (const bool whileRecording : {false, true}) {
        SCOPED_TRACE(whileRecording ? "paused while recording" : "paused while the sentence plays");
        open(1);
        // Taken after open, since the button belongs to the screen of this pass.
        ui::View& start = screen->playPauseButton();
        ASSERT_TRUE(driver().tap(start));
        // Stops while the ring is sweeping, so the next tap on the same button is a pause and not
        // a start.
        ASSERT_TRUE(runUntil([&] { return ringOf(whileRecording).isFilling(); }));
        ASSERT_TRUE(driver().tap(start));
        EXPECT_FALSE(screen->isRunning());
        // Running the clock dry brings out a timer or ring that outlived the pause, as it would
        // start a sound here.
        EXPECT_EQ(joined(run()), "") << "nothing plays after the pause";
        EXPECT_FALSE(ringOf(whileRecording).isFilling());
        // Both interruptions fall back to step 1, whichever step the screen had reached.
        EXPECT_EQ(screen->state(), 1);
        EXPECT_TRUE(engines->assessCalls.empty());
        ASSERT_TRUE(driver().tap(start));
        // The list begins with 3@2 and not 1@2, so the opening prompt is not repeated on resuming.
        // joined puts a blank after each entry, which is why the text ends in one.
        EXPECT_EQ(joined(run()), "3@2 4@3 5@4 6@4 6@4 7@4 8@1 9@1 3@2 4@3 5@4 6@4 6@4 7@4 8@1 9@1 "
                                 "3@2 4@3 5@4 6@4 6@4 7@4 10@1 ");
        EXPECT_EQ(engines->assessCalls.size(), 3u);
        // The fixture is shared by both passes; without clearing, the check for no calls after the
        // pause would find the three from the first pass.
        engines->assessCalls.clear();
    }
}

TEST_F(ExerciseEdgeTest, LeavingWithinHalfASecondOfTheRecordRingsEndStartsNothingAndReleasesTheScreen)
{
    open(1);
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    // Step 4 begins with the stop cue, which is normally cut half a second later to go on to
    // scoring. The screen is left inside that gap.
    ASSERT_TRUE(runUntil([&] { return screen->state() == 4; })) << "the record ring ended";
    ASSERT_TRUE(screen->audioPlayer());
    EXPECT_EQ(screen->audioPlayer()->tag(), Screen::kStopCue);
    navigation->popViewController(false);
    driver().settle();
    // Taken before the test gives up its own pointer, to see later whether anything else still
    // holds the screen.
    std::weak_ptr<Screen> weak = screen;
    const auto cue = screen->audioPlayer();
    EXPECT_EQ(cue, nullptr) << "leaving stops the stop cue";
    screen.reset();
    // Runs out all events still waiting. One that was left over would score an attempt here, and
    // one that held the screen only until it fired has let go by the time the weak pointer is
    // read.
    while (driver().advanceToNextEvent()) {
    }
    EXPECT_TRUE(engines->assessCalls.empty()) << "a cue cut by leaving scores nothing";
    EXPECT_TRUE(weak.expired()) << "no ring, timer or request-manager reference keeps the screen";
}

TEST_F(ExerciseEdgeTest, SentenceWithoutAScoredAttemptIsAskedOneMoreTime)
{
    open(1);
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    ASSERT_EQ(screen->currentSentenceIndex(), 0);
    // Called directly, with no clock step since the tap, so the sentence has no result when it
    // ends.
    screen->endSentence();  // as after play-all cleared the round's results
    ASSERT_TRUE(screen->audioPlayer());
    // The tag is the one shared by the prompts between sentences, so only the file name tells that
    // the sentence is asked again. The index staying at 0 confirms it.
    EXPECT_EQ(screen->audioPlayer()->tag(), Screen::kGoOnPrompt);
    EXPECT_EQ(fs::path(screen->audioPlayer()->path()).filename(), "One more time.wav");
    EXPECT_EQ(screen->currentSentenceIndex(), 0);
}

TEST_F(ExerciseEdgeTest, WithoutAMicrophonePracticeStopsWithAHint)
{
    // Set before open, because the first of the two alerts comes from a check made when the screen
    // appears.
    media().setInputAvailable(false);
    open(7);
    ASSERT_TRUE(driver().topAlert()) << "the screen says so when it appears";
    EXPECT_EQ(driver().topAlert()->message(), "没有麦克风，请插入麦克风！");
    ASSERT_TRUE(driver().pressAlertButton(0));
    // A second is allowed for a possible departure. The same press and wait in the appear checks
    // further down does leave the screen, here it must not.
    driver().advance(1);
    EXPECT_EQ(navigation->topViewController(), screen.get()) << "the screen stays";
    ASSERT_TRUE(driver().tap(screen->controls().recordRing()));
    // Read-through keeps half a second of silence before a recording, so the second alert is
    // waited for and not expected right at the tap.
    ASSERT_TRUE(runUntil([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(driver().topAlert()->message(), "您的设备没有麦克风，请插入外接麦克风练习！");
    EXPECT_FALSE(screen->isRunning());
    EXPECT_TRUE(engines->assessCalls.empty());
}

TEST_F(ExerciseEdgeTest, SoundsThatFailStopPracticeWithTheSoundAlert)
{
    // Looked up when called, so each case takes the path after its own open.
    const auto reference = [&] {
        return *EVGetPathWithType(EVPathTypeSentenceWav, std::shared_ptr<const Sentence>((*lesson->sentences())[0]));
    };
    const std::string cue = (fs::path(PARLORA_RESOURCES_DIR) / "wavpath" / "r_begin.wav").string();
    const struct {
        const char* what;
        bool decodeError;  // else the file cannot be opened
        bool cueFile;
    } cases[] = {{"the reference breaks while playing", true, false},
                 {"the reference cannot be opened", false, false},
                 {"the record cue cannot be opened", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(1);
        ASSERT_TRUE(driver().tap(screen->controls().playRing()));
        // The failure is scripted after the tap but still in time: smart mode plays the opening
        // prompt first, so neither the reference nor the record cue has been reached.
        const std::string file = c.cueFile ? cue : reference();
        if (c.decodeError)
            media().failDecoding(file, 0.2);
        else
            media().refuseOpening(file);
        ASSERT_TRUE(runUntil([&] { return driver().topAlert() != nullptr; }));
        EXPECT_EQ(driver().topAlert()->message(), "播放声音失败!");
        EXPECT_FALSE(screen->isRunning());
        EXPECT_TRUE(engines->assessCalls.empty());
        driver().pressAlertButton(0);
        // Gives the file an ordinary one-second length again before the next case; the first two
        // cases work on the same reference file.
        media().setDuration(file, 1.0);
        // Leaves and drops the screen so that the next case opens a new one with no alert or
        // player carried over.
        navigation->popViewController(false);
        driver().settle();
        screen.reset();
    }
}

// In this mode the record ring works as a switch: the second tap drops the recording, returns to
// step 1 and leads to neither a stop cue nor a score.
TEST_F(ExerciseEdgeTest, ListenSpeakApartRecordTapWhileRecordingCancels)
{
    open(-1);
    ASSERT_TRUE(driver().tap(screen->controls().recordRing()));
    ASSERT_TRUE(runUntil([&] { return screen->controls().recordRing().isFilling(); }));
    EXPECT_EQ(screen->state(), 3);
    ASSERT_TRUE(driver().tap(screen->controls().recordRing()));
    EXPECT_EQ(screen->state(), 1);
    EXPECT_FALSE(screen->controls().recordRing().isFilling());
    EXPECT_EQ(run(), std::vector<std::string>{});
    EXPECT_TRUE(engines->assessCalls.empty());
}

TEST_F(ExerciseEdgeTest, TheProgressStripStartsEmptyAndStoppingEmptiesIt)
{
    open(1);
    ui::ImageView& fill = screen->progressImageView();
    // A copy of the frame as loaded, whereas fill is a reference and follows each later move.
    const ui::Rect loaded = fill.frame();
    // Empty is a matter of position, not of width: a fill 200 wide has to stand at x = -200, where
    // the clipping frame hides it. A failed ASSERT in here returns from the lambda only, so the
    // later stages are still checked.
    const auto expectEmpty = [&](const std::string& progress, const std::string& icon) {
        EXPECT_TRUE(screen->progressFrameView().clipsToBounds());
        // With a width of 0 the next check would hold for a fill that was never moved.
        EXPECT_GT(fill.frame().size.width, 0);
        EXPECT_DOUBLE_EQ(fill.frame().origin.x, -fill.frame().size.width) << "the fill lies wholly left of the clip";
        EXPECT_EQ(fill.frame().origin.y, loaded.origin.y);
        ASSERT_TRUE(fill.image());
        EXPECT_EQ(fill.image()->name, progress);
        ASSERT_TRUE(screen->playStatusImageView().image());
        EXPECT_EQ(screen->playStatusImageView().image()->name, icon);
        EXPECT_TRUE(screen->progressFrameView().layer().animationKeys().empty());
    };
    {
        SCOPED_TRACE("after loading");
        expectEmpty("PlayProgress.png", "PlayIcon.png");
    }
    {
        SCOPED_TRACE("reset for the recorder");
        screen->resetProgressForRecorder(true);
        expectEmpty("RecordProgress.png", "RecordIcon.png");
    }
    // Half filled and sliding, then practice starts and is stopped.
    fill.setFrame({{-loaded.size.width / 2, loaded.origin.y}, loaded.size});
    // Kept in a variable so that its running state can still be asked after the layer has dropped
    // it. It lasts ten seconds and the clock is not stepped below, so only stopping can end it.
    const auto slide = ui::LayerAnimation::basic("position.x", 0, loaded.size.width, 10);
    screen->progressFrameView().layer().addAnimation(slide, "slide");
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    ASSERT_TRUE(screen->isRunning());
    // Called while practice runs, this stops it, and that has to undo both the half-filled frame
    // and the slide.
    screen->startPauseAction();
    ASSERT_FALSE(screen->isRunning());
    {
        SCOPED_TRACE("after stopping");
        expectEmpty("PlayProgress.png", "PlayIcon.png");
    }
    EXPECT_FALSE(slide->isRunning());
    EXPECT_TRUE(missingPictures().empty()) << joined(missingPictures());
}

TEST_F(ExerciseEdgeTest, FourRefusalsInTheSmartModeBringTheAdviceAndPausePractice)
{
    // This recognised text makes the screen refuse each attempt, whatever the assessment gives.
    engines->recognised = std::string("FILL");
    open(1);
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    // Four attempts with their prompts take many events, hence the limit of 2000 in place of 400.
    ASSERT_TRUE(runUntil([&] { return driver().topAlert() != nullptr; }, 2000));
    EXPECT_EQ(driver().topAlert()->message(), "您的发音(或麦克风)不够好，建议你用“鼓励为主”模式进行练习。");
    // Attempt 1 is refused and brings "Try it again", attempt 2 is refused but passes sentence 0
    // with go_on, attempt 3 on sentence 1 brings "Try it again", and attempt 4 brings the advice
    // in place of a prompt. That makes four calls, index 1 and three prompts.
    EXPECT_EQ(engines->assessCalls.size(), 4u);
    EXPECT_FALSE(screen->isRunning());
    EXPECT_EQ(screen->state(), 1);
    EXPECT_EQ(screen->currentSentenceIndex(), 1) << "the second refused attempt passes the first sentence";
    EXPECT_EQ(prompts, (std::vector<std::string>{"Try it again.wav", "go_on.wav", "Try it again.wav"}));
}

// The recogniser's search out of room for a sentence judged nothing: every attempt keeps its score, no refusal
// prompt or advice comes, and the round ends as a passed one.
TEST_F(ExerciseEdgeTest, ARecogniserOutOfRoomRefusesNoAttempt)
{
    // Code and failure text are scripted together: the code has to win, since the text must not
    // count as a refusal here.
    engines->recogniseCode = asr::kSearchOutOfRoom;
    engines->recognised = std::string(asr::kFailureText);
    open(1);
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    run();
    // Shows that the recogniser was really asked; with no calls the missing refusals would prove
    // nothing.
    EXPECT_EQ(engines->recogniseCalls.size(), 3u) << "each attempt was checked";
    EXPECT_EQ(driver().topAlert(), nullptr);
    EXPECT_EQ(prompts, (std::vector<std::string>{"go_on.wav", "Next one.wav"}));
    ASSERT_TRUE(driver().runUntil([&] { return screen->resultRepeatUpload() != nullptr; }));
    for (const auto& [index, stored] : screen->resultRepeatUpload()->sentenceResults())
        EXPECT_EQ(stored->currentScore, 90) << index;
    // The loop above passes on an empty map as well, so the count is needed to show that three
    // scores were looked at.
    EXPECT_EQ(screen->resultRepeatUpload()->sentenceResults().size(), 3u);
}

}  // namespace

namespace {

// Helpers for asking single rows about height, cell and stored result, with the row number as
// index into the lesson's sentences.
class SentenceListTest : public ExerciseFlowTest {
protected:
    // Hands out the lesson's own object, so a text or role changed through it is what the list
    // shows next.
    Sentence& sentence(int row) { return *(*lesson->sentences())[static_cast<std::size_t>(row)]; }
    // Asks the list itself and not the table, so a changed text or setting counts without a
    // reload.
    double height(int row) { return *screen->sentenceList().heightForRow(screen->tableView(), {0, row}); }
    // Reloads and settles first, so the cell reflects the present texts and results. After a
    // change, fetch the cell again and do not reuse an earlier one.
    SentenceTableCell& cell(int row)
    {
        screen->tableView().reloadData();
        driver().settle();
        auto* found = dynamic_cast<SentenceTableCell*>(screen->tableView().cellForRow({0, row}));
        EXPECT_NE(found, nullptr) << "row " << row;
        return *found;
    }
    // Puts a result into the running round as if the sentence had been practised. It is filed
    // under the sentence's own index ID, not under the row number.
    void store(int row, double score, std::int64_t attempts)
    {
        auto stored = std::make_shared<SentenceResult>();
        stored->currentScore = score;
        stored->exerciseCount = attempts;
        stored->isReturnCodePositive = true;
        // Differs from the sentence's real text on purpose, so a test can tell which of the two a
        // cell shows.
        stored->sentenceDisplay = ui::AttributedText("coloured " + std::to_string(row));
        stored->highlightedSentenceDisplay = stored->sentenceDisplay;
        screen->result()->setSentenceResult(stored, sentence(row).sentenceIndexID);
    }
};

TEST_F(SentenceListTest, CurrentRowIsTallerAndTranslationsAddTheirHeight)
{
    open(1);
    // Row 1 is measured because the controls stand in row 0 before the start; their height would
    // otherwise be part of the figure.
    const double plain = height(1);
    sentence(1).nativeContentString = "一句很长的翻译，一句很长的翻译，一句很长的翻译，一句很长的翻译，一句很长的翻译";
    DataSource::sharedDataSource()->appSetting()->shouldDisplayTranslation = true;
    const double translated = height(1);
    // Font size 16 and width 220 have to agree with what the list measures with, or the exact
    // comparison below fails.
    const double translation = ui::FontMetrics::shared()
                                   .sizeOf(sentence(1).nativeContentString, ui::Font::system(16), 220)
                                   .height;
    // Guards the test text: if it fitted on one line, a list that adds one fixed line height could
    // pass too.
    EXPECT_GT(translation, ui::FontMetrics::shared().sizeOf("一", ui::Font::system(16), 220).height) << "two lines";
    EXPECT_DOUBLE_EQ(translated - plain, translation + 5);
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    ASSERT_EQ(screen->currentSentenceIndex(), 0);
    DataSource::sharedDataSource()->appSetting()->shouldDisplayTranslation = false;
    // With equal texts the text heights cancel out, and the 80 left over is what the current row
    // adds for its controls.
    sentence(2).contentString = sentence(0).contentString;
    EXPECT_DOUBLE_EQ(height(0) - height(2), 80);
}

TEST_F(SentenceListTest, BeforeTheFirstStartTheControlsStandBelowTheFirstSentence)
{
    open(1);
    ASSERT_EQ(screen->currentSentenceIndex(), -1);
    // Equal texts again, so the difference in height comes from the controls alone, although the
    // index is still -1 and no sentence is current.
    sentence(1).contentString = sentence(0).contentString;
    EXPECT_DOUBLE_EQ(height(0) - height(1), 80) << "the first row makes room for the controls";
    SentenceTableCell& first = cell(0);
    ui::View& panel = screen->controls().panel();
    EXPECT_EQ(panel.superview(), &first);
    EXPECT_GE(panel.frame().origin.y, first.contentLabel().frame().origin.y + first.contentLabel().frame().size.height)
        << "below the text, not over it";
}

TEST_F(SentenceListTest, RecitationMasksTheTextUntilTheSentencePasses)
{
    open(3);
    ASSERT_TRUE(driver().tap(screen->controls().recordRing()));
    ASSERT_EQ(screen->currentSentenceIndex(), 0);
    // A copy, because the sentence's text is replaced at the end of the test.
    const std::string first = sentence(0).contentString;
    const struct {
        const char* what;
        int row;
        // Without a value the row keeps what it has.
        std::optional<std::pair<double, std::int64_t>> stored;  // score, attempts
        std::string shown;
    } cases[] = {
        {"current row unscored: the first word", 0, std::nullopt, first.substr(0, first.find(' '))},
        {"other row unscored: a blank", 1, std::nullopt, " "},
        {"other row failed once: still masked", 1, std::pair{40.0, std::int64_t{1}}, " "},
        {"other row passed: the coloured text", 2, std::pair{90.0, std::int64_t{1}}, "coloured 2"},
        {"other row after a second attempt: the coloured text", 1, std::pair{40.0, std::int64_t{2}}, "coloured 1"},
    };
    // The order of the cases matters, as stored results stay: row 1 is read unscored, then with 40
    // after one attempt, then with 40 after two. One attempt at 40 keeps the mask, a second
    // attempt or a 90 lifts it.
    for (const auto& c : cases) {
        if (c.stored) store(c.row, c.stored->first, c.stored->second);
        const auto& text = cell(c.row).contentLabel().attributedText();
        ASSERT_TRUE(text) << c.what;
        EXPECT_EQ(text->text(), c.shown) << c.what;
    }
    EXPECT_TRUE(cell(2).cellScore().isHidden()) << "no score text in recitation";

    // Row 0 is still current and unscored, so this takes the first-word path with no blank to cut
    // at.
    sentence(0).contentString = "Hello";
    EXPECT_EQ(cell(0).contentLabel().attributedText()->text(), "Hello") << "a text without a blank shows whole";
}

TEST_F(SentenceListTest, AvatarsByRoleAndNoAvatarColumnForOtherRoles)
{
    // The roles are set before open so that the first build of the rows sees them. "A" has a
    // picture and "C" has none, which lets the text of row 1 start at 30.
    sentence(0).roleName = "A";
    sentence(1).roleName = "C";
    open(1);
    EXPECT_TRUE(cell(0).headImage().image());
    EXPECT_NE(cell(0).contentLabel().frame().origin.x, 30);
    EXPECT_FALSE(cell(1).headImage().image());
    EXPECT_EQ(cell(1).contentLabel().frame().origin.x, 30);
    EXPECT_EQ(cell(1).nativeContentLabel().frame().origin.x, 30);
    EXPECT_TRUE(missingPictures().empty()) << joined(missingPictures());
}

TEST_F(SentenceListTest, RowTapInListenSpeakApartChoosesTheSentenceWithTheFeedbackButtonHidden)
{
    open(-1);
    testsupport::TableDriver table(driver());
    ASSERT_TRUE(table.selectRow(screen->tableView(), {0, 1}));
    driver().settle();
    EXPECT_EQ(screen->currentSentenceIndex(), 1);
    EXPECT_EQ(screen->state(), 1);
    EXPECT_TRUE(screen->controls().feedbackButton().isHidden());
    EXPECT_EQ(driver().topAlert(), nullptr);
    // Besides the silence, this gives the list time to rebuild the row, and the hidden button is
    // checked again afterwards.
    EXPECT_EQ(run(), std::vector<std::string>{}) << "nothing plays by itself";
    EXPECT_TRUE(screen->controls().feedbackButton().isHidden()) << "the rebuilt row keeps it hidden";
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    ASSERT_TRUE(screen->audioPlayer());
    // Choosing a row must also change what the play ring plays, so the file is compared with the
    // path of sentence 1 and not of sentence 0.
    EXPECT_EQ(fs::path(screen->audioPlayer()->path()).filename(),
              fs::path(*EVGetPathWithType(EVPathTypeSentenceWav, std::shared_ptr<const Sentence>((*lesson->sentences())[1])))
                  .filename())
        << "the chosen sentence plays";
}

TEST_F(SentenceListTest, RowTapInAnAutomaticModeOnlyAlerts)
{
    open(1);
    // Step and index are noted before the tap, so the test holds whatever the values are on
    // opening.
    const auto index = screen->currentSentenceIndex();
    const int step = screen->state();
    testsupport::TableDriver table(driver());
    ASSERT_TRUE(table.selectRow(screen->tableView(), {0, 2}));
    ASSERT_TRUE(driver().topAlert());
    EXPECT_EQ(driver().topAlert()->message(), "您当前处于自动模式，不能点击，点击模式按钮，切换手动练习模式！");
    EXPECT_EQ(screen->currentSentenceIndex(), index);
    EXPECT_EQ(screen->state(), step);
    EXPECT_EQ(screen->audioPlayer(), nullptr);
}

}  // namespace

namespace {

// The practice screen painted by the host after a sentence scored 100 in every syllable.
class ExerciseScreenPictureTest : public ExerciseFlowTest {};

TEST_F(ExerciseScreenPictureTest, ScoredSentenceShowsItsGreenBandsAndTheFace)
{
    // Scripted before the tap; the four words and their full scores are what the bands are later
    // painted from.
    engines->assessment = ScriptedSpeechEngines::record(
        0, 100, {{{"look", 100}}, {{"at", 100}}, {{"my", 100}}, {{"kite", 100}}});
    open(0);  // the single-sentence mode stays on the scored sentence
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    // The player can be null between two sounds, so that is tested before its tag.
    const auto facePlays = [&] { return screen->audioPlayer() && screen->audioPlayer()->tag() == Screen::kFaceSound; };
    // Stops at the face sound, because run would go on past the moment to be painted.
    for (int i = 0; i < 400 && !facePlays(); ++i)
        ASSERT_TRUE(driver().advanceToNextEvent());
    ASSERT_EQ(screen->result()->sentenceResults().size(), 1u);
    ui::ImageView& face = screen->scoreFaceImageView();
    const QImage shot = testsupport::renderScreen(1);
    ASSERT_FALSE(shot.isNull());
    bool green = false;
    // Looks for one pixel of exactly this colour and stops at the first. Blended edge pixels do
    // not match, so some part of a digit must be painted solid.
    for (int y = 0; y < shot.height() && !green; ++y)
        for (int x = 0; x < shot.width() && !green; ++x)
            green = shot.pixelColor(x, y) == QColor(31, 187, 123);
    EXPECT_TRUE(green) << "the band digits of a full score are green";
    EXPECT_FALSE(face.isHidden());
    ASSERT_TRUE(face.image());
    EXPECT_EQ(face.image()->name, "xiaolian.png");
    EXPECT_TRUE(missingPictures().empty()) << joined(missingPictures());
}

TEST_F(ExerciseFlowTest, TheHostPaintsNoBlackBandsAboveOrBelowTheList)
{
    open(practice::mode::kSmart);
    TempDir folder("parlora-practice-bands");
    const auto file = folder.path() / "practice.png";
    // Saved at scale 2, so each point becomes two pixels both ways; the sampling below has to use
    // the same factor.
    ASSERT_TRUE(testsupport::saveScreenPng(file, 2));
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    const ui::Rect table = screen->tableView().frame();
    // The list's frame is relative to the screen's view, while the picture starts at the root's
    // corner, so this offset is added to each sampled height.
    const ui::Point root = screen->view().convertPointTo({0, 0}, nullptr);
    // Takes points and reads the pixel at twice the position, so (2, 10) reads pixel (4, 20).
    // Black means all three channels under 40, which also catches a nearly black band.
    const auto black = [&image](double x, double y) {
        const QColor p = image.pixelColor(static_cast<int>(x * 2), static_cast<int>(y * 2));
        return p.red() < 40 && p.green() < 40 && p.blue() < 40;
    };
    const double width = screen->view().frame().size.width;
    EXPECT_FALSE(black(2, root.y + 2)) << "the segment area's corner";
    EXPECT_FALSE(black(width - 2, root.y + table.origin.y - 2)) << "above the list";
    EXPECT_FALSE(black(width / 2, root.y + table.origin.y + table.size.height + 4)) << "the bar of controls";
    EXPECT_FALSE(black(width - 60, root.y + screen->view().frame().size.height - 2)) << "the bottom edge";
}

}  // namespace

namespace {

// The checks made when the screen appears whose alerts leave the screen: a refused record
// permission and a lesson whose sentences are gone.
struct LeavingCheck {
    // Becomes the test's name through the generator below, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    bool refusePermission;
    bool removePackage;
    int tag;
    const char* message;
};

// Each row brings about one failing check, and the same test body then expects that row's alert.
class ExerciseAppearCheckTest : public ExerciseFlowTest, public ::testing::WithParamInterface<LeavingCheck> {};

TEST_P(ExerciseAppearCheckTest, AlertsButtonLeavesTheScreen)
{
    const LeavingCheck& check = GetParam();
    // Both conditions have to be in place before open, as the checks run when the screen appears.
    if (check.refusePermission) media::MediaDevices::current()->audioSession().hardwareSetPermissionAnswer(false);
    if (check.removePackage) {
        lesson->lessonId = 898;  // no package on disk
    }
    open(1);
    ASSERT_TRUE(driver().runUntil([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(driver().topAlert()->tag(), check.tag);
    EXPECT_EQ(driver().topAlert()->message(), check.message);
    // The alert alone must not leave; only its button does.
    EXPECT_EQ(navigation->topViewController(), screen.get());
    ASSERT_TRUE(driver().pressAlertButton(0));
    // Gives the departure time to finish before the navigation stack is read, which then holds a
    // single controller.
    driver().advance(1);
    EXPECT_NE(navigation->topViewController(), screen.get());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, ExerciseAppearCheckTest,
    ::testing::Values(
        LeavingCheck{"PermissionRefused", true, false, Screen::kRecordPermissionAlertTag,
                     "检测到您未开启麦克风，请在设置-隐私-麦克风中开启Parlora的麦克风使用权限。\n"
                     "权限未开启，暂不能使用跟读功能，请点击确定，返回首页。"},
        LeavingCheck{"SentencesGone", false, true, Screen::kNoSentencesAlertTag,
                     "上次练习的课程已被删除，请移步课程页重新选择！"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
