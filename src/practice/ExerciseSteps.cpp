/*
 * Drives the practice screen's step machine. A tap is looked up by mode and current step, and the
 * transition found may set a new step and name calls to run now or half a second later. Those
 * calls mostly run the sound step or the display step, each of which reads its own table for the
 * same mode and step. The step, the record and feedback states and the audio duration live in the
 * shared state, so they must be set before the calls that depend on them.
 */
#include "practice/ExerciseSteps.h"

#include "core/ScreenHelpers.h"
#include "core/Sentence.h"
#include "core/StoragePaths.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "practice/DisplaySteps.h"
#include "practice/ExerciseControls.h"
#include "practice/ExerciseState.h"
#include "practice/ExerciseTerms.h"
#include "practice/PracticeMode.h"
#include "practice/SentenceRound.h"
#include "practice/SoundSteps.h"

namespace practice {

using Call = ModeTransitions::Call;
using Event = ModeTransitions::Event;

// Events other than the play and record taps belong to the feedback button. The control ignores
// touches while the immediate calls run, so a second tap cannot enter halfway; the delayed calls
// fall due after it is enabled again.
void ExerciseSteps::tap(Event event)
{
    CircularProgress* ring = event == Event::PlayTap     ? &screen_.controls().playRing()
                             : event == Event::RecordTap ? &screen_.controls().recordRing()
                                                         : nullptr;
    ui::View& control =
        ring ? static_cast<ui::View&>(*ring) : static_cast<ui::View&>(screen_.controls().feedbackButton());
    control.setUserInteractionEnabled(false);
    // A tap on either ring cancels a pending request to hide the feedback button, which
    // initProgress would otherwise carry out.
    if (ring) shared_.isHideFeedbackButton = false;
    apply(ModeTransitions::of(screen_.readMode(), shared_.step, event));
    control.setUserInteractionEnabled(true);
}

void ExerciseSteps::apply(const ModeTransitions::Transition& transition)
{
    if (!transition.occurs) return;
    // State first, calls after: the sound and display steps look up their tables by the shared
    // step. If a transition sets step 3 and names both, both run as step 3.
    if (transition.clearRecordState) shared_.recordState = 0;
    if (transition.step) shared_.step = *transition.step;
    for (Call call : transition.now) run(call);
    if (transition.afterHalfSecond.empty()) return;
    // The delayed calls belong to the sentence they were planned for: when practice has moved to
    // the next one meanwhile (the quick mode scores and moves on before they fall due), they would
    // stop its sounds in a step they were not meant for.
    screen_.later(0.5, [this, calls = transition.afterHalfSecond, sentence = shared_.currentSentenceIndex] {
        if (shared_.currentSentenceIndex != sentence) return;
        // The step is read when the call runs, not when it was planned, so a step change within
        // the half second is what the sound and display calls see.
        for (Call call : calls) run(call);
    });
}

void ExerciseSteps::run(Call call)
{
    // These calls need no ring delegate; only runDisplayStep supplies one.
    const practice::ExerciseControls::Context context{screen_.readMode(), shared_.tablet, shared_.currentAudioTime,
                                                      nullptr};
    switch (call) {
    case Call::Sound: runSoundStep(); break;
    case Call::Display: runDisplayStep(); break;
    case Call::StopRecording: screen_.round().stopRecord(true); break;
    case Call::EndSentence: screen_.round().endSentence(); break;
    case Call::FeedbackPlaying:
        screen_.controls().setFeedbackPicture(practice::ControlPictures::Look::FeedbackPlaying, context);
        break;
    case Call::FeedbackTap: screen_.feedbackProgressAction(); break;
    case Call::ShowScore: setScoreVisible(true, true); break;
    }
}

// Takes visibility, while the views take hiddenness. Score text and face are separate because one
// display state shows the text alone.
void ExerciseSteps::setScoreVisible(bool text, bool face)
{
    shared_.scoreLabel->setHidden(!text);
    shared_.scoreFaceImageView->setHidden(!face);
}

// Carries out the operations listed for the mode and step in order. The three that look up the
// duration or test for an idle state can end the list early, so their place in it decides what is
// skipped. The list is chosen once, at the start.
void ExerciseSteps::runSoundStep()
{
    using Op = practice::SoundSteps::Op;
    const practice::ExerciseControls::Context context{screen_.readMode(), shared_.tablet, shared_.currentAudioTime,
                                                      nullptr};
    for (Op op : practice::SoundSteps::of(screen_.readMode(), shared_.step)) {
        switch (op) {
        case Op::NotRunning: shared_.isRunning = false; break;
        case Op::Running: shared_.isRunning = true; break;
        case Op::ScoreHidden: setScoreVisible(false, false); break;
        case Op::ScoreShown: setScoreVisible(true, true); break;
        case Op::StopPlayer: screen_.stopPlayer(); break;
        case Op::StopRecorder: screen_.stopRecorder(); break;
        case Op::PlayStateOne: shared_.playState = 1; break;
        case Op::Start: screen_.round().start(); break;
        case Op::FeedbackStateZero: shared_.feedbackState = 0; break;
        case Op::HideFeedbackButton: screen_.controls().feedbackButton().setHidden(true); break;
        case Op::ShowFeedbackIdle:
            screen_.controls().feedbackButton().setHidden(false);
            screen_.controls().setFeedbackPicture(practice::ControlPictures::Look::FeedbackIdle, context);
            break;
        case Op::FeedbackPictureIdle:
            screen_.controls().setFeedbackPicture(practice::ControlPictures::Look::FeedbackIdle, context);
            break;
        case Op::LookUpDuration:
            shared_.currentAudioTime = getAudioDuration();
            // A negative duration means that the lookup failed and has already shown its alert.
            // Zero, from a file no player could be made for, lets the list go on.
            if (shared_.currentAudioTime < 0) return;
            break;
        case Op::EndUnlessRecordIdle:
            // The record cue below sets this state to 2, so while it stays there another pass ends
            // here and does not start a second cue.
            if (shared_.recordState != 0) return;
            break;
        case Op::RecordCue:
            shared_.recordState = 2;
            if (!screen_.playSound(screen_.resource("wavpath/r_begin.wav"), ExerciseTerms::kRecordCue)) {
                screen_.stop();
                screen_.playSoundErrorAlert();
                // Back to idle after a failed cue; left at 2, the idle test above would end later
                // passes before they could try again.
                shared_.recordState = 0;
                shared_.isRunning = false;
            }
            break;
        case Op::EndUnlessFeedbackIdle:
            if (shared_.feedbackState != 0) return;
            break;
        case Op::Feedback:
            if (screen_.playSound(EVGetPathWithType(EVPathTypeFeedbackWav).value_or(""),
                                  ExerciseTerms::kFeedback)) {
                // Set only once the sound has started, so a failure does not leave the state
                // marked as playing and block the next feedback at the idle test.
                shared_.feedbackState = 1;
                screen_.controls().setFeedbackPicture(practice::ControlPictures::Look::FeedbackPlaying, context);
            } else {
                screen_.stop();
                screen_.playSoundErrorAlert();
                shared_.isRunning = false;
            }
            break;
        }
    }
}

// Applies the display table's entry to the controls, then the score views. A failed duration
// lookup returns before anything is drawn.
void ExerciseSteps::runDisplayStep()
{
    const auto step = practice::DisplaySteps::of(screen_.readMode(), shared_.step);
    if (step.looksUpDuration) {
        shared_.currentAudioTime = getAudioDuration();
        if (shared_.currentAudioTime < 0) return;
    }
    // Built after the lookup so that the controls get the new duration.
    const practice::ExerciseControls::Context context{screen_.readMode(), shared_.tablet, shared_.currentAudioTime,
                                                      screen_.ringDelegate()};
    bool feedbackStateZero = false;
    const auto score = screen_.controls().apply(step, context, feedbackStateZero);
    if (feedbackStateZero) shared_.feedbackState = 0;
    using Score = practice::DisplaySteps::Score;
    // A score value that matches none of these three tests leaves the text and the face as they
    // are.
    if (score == Score::Hidden) setScoreVisible(false, false);
    if (score == Score::Shown) setScoreVisible(true, true);
    if (score == Score::TextShownFaceHidden) setScoreVisible(true, false);
}

// A fresh start goes to step 1 in every mode. Otherwise only the listen-speak-apart mode changes
// step: 5 while the feedback state is 1, else 6. The quick, recitation and read-through modes just
// hide the control named below, and the remaining modes are left untouched.
void ExerciseSteps::initProgress(bool fresh)
{
    const std::int64_t readingMode = screen_.readMode();
    if (fresh) {
        shared_.step = 1;
        runDisplayStep();
        return;
    }
    if (readingMode == mode::kListenSpeakApart) {
        shared_.step = shared_.feedbackState == 1 ? 5 : 6;
        runDisplayStep();
        // Checked after the display step, which may itself show the button, and cleared so that
        // the request counts once.
        if (shared_.isHideFeedbackButton) {
            screen_.controls().feedbackButton().setHidden(true);
            shared_.isHideFeedbackButton = false;
        }
    } else if (readingMode == mode::kQuick) {
        screen_.controls().feedbackButton().setHidden(true);
    } else if (readingMode == mode::kRecitation || readingMode == mode::kReadThrough) {
        screen_.controls().playRing().setHidden(true);
    }
}

// Returns to step 4 in the listen-speak-apart mode, 5 in the single-sentence mode and 1 in the
// others. ExerciseSounds also calls it after the go-on prompt and when read-through skips a
// prompt, not only after the learner's own recording.
void ExerciseSteps::recoverProgressWhenFinishedPlaySelfRecord()
{
    const std::int64_t readingMode = screen_.readMode();
    shared_.step = readingMode == mode::kListenSpeakApart ? 4 : readingMode == mode::kSingleSentence ? 5 : 1;
    runDisplayStep();
}

// Gives the length of the current sentence's reference audio, -1 after an alert when the sentences
// cannot be had, or 0 when no player can be made. Callers test for below zero, so the two failures
// stay distinct.
double ExerciseSteps::getAudioDuration()
{
    if (!screen_.getSentencesWithIndex(shared_.currentSentenceIndex)) {
        ScreenHelpers::showAlert("提示", "获取音频时间长度失败。", "确定");
        return -1;
    }
    // The index is -1 until a sentence is chosen; the first sentence's length is used then.
    const auto sentence = screen_.sentenceAt(shared_.currentSentenceIndex < 0 ? 0 : shared_.currentSentenceIndex);
    // A separate player, made only to read the length, so the shared one and the sound it is
    // playing are not disturbed.
    const auto player = media::MediaDevices::current()->makeAudioPlayer(
        EVGetPathWithType(EVPathTypeSentenceWav, sentence).value_or(""));
    return player ? player->duration() : 0;
}

}  // namespace practice
