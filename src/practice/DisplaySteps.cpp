/*
 * Translates a practice mode and a step number into a description of how the controls, score and
 * panel should look. of() picks the mode's function, which starts from known() or threeControls()
 * and fills in what that step sets. Fields a step does not assign keep the defaults of Step.
 * Nothing is drawn or remembered here, so the same arguments give the same description.
 */
#include "practice/DisplaySteps.h"

#include "practice/PracticeMode.h"

namespace practice {
namespace {

using Step = DisplaySteps::Step;
using Ring = DisplaySteps::Ring;
using Look = DisplaySteps::Look;
using Score = DisplaySteps::Score;
using Panel = DisplaySteps::Panel;
using Visibility = DisplaySteps::Visibility;

// Marks the step as one the tables define. A plain Step{} stands for an unknown mode or number, so
// callers can tell the two apart by this flag.
Step known()
{
    Step step;
    step.known = true;
    return step;
}

// Steps 1 to 4 of modes 0 and 1 (the panel and the feedback state are set by the callers).
Step threeControls(int number)
{
    // Every step starts with the feedback control shown but invalid; only step 4 replaces that
    // picture, and it leaves the score unset.
    Step step = known();
    step.feedback = Visibility::Shown;
    step.feedbackPicture = Look::FeedbackInvalid;
    switch (number) {
    case 1:
        step.play = {Ring::ShownStopped, Look::PlayIdle};
        step.record = {Ring::ShownStopped, Look::RecordInvalid};
        step.score = Score::Hidden;
        break;
    case 2:
        step.play = {Ring::Sweeps, Look::PlayPlaying};
        step.record = {Ring::Stopped, Look::RecordBlocked};
        step.score = Score::Shown;
        break;
    case 3:
        step.play = {Ring::Stopped, Look::PlayRecording};
        step.record = {Ring::Sweeps, Look::RecordRecording};
        step.score = Score::Shown;
        break;
    case 4:
        step.play = {Ring::Stopped, Look::PlayPlaying};
        step.record = {Ring::Stopped, Look::RecordBlocked};
        step.feedbackPicture = Look::FeedbackPlaying;
        break;
    // Drops the fields filled above, so an unknown number does not come back as a half-filled
    // known step.
    default: return Step{};
    }
    return step;
}

}  // namespace

// Recitation and read-through share one table. An unknown mode gives the same unmarked Step as an
// unknown number.
DisplaySteps::Step DisplaySteps::of(std::int64_t readMode, int step)
{
    switch (readMode) {
    case mode::kListenSpeakApart: return listenSpeakApart(step);
    case mode::kSingleSentence: return singleSentence(step);
    case mode::kSmart: return smart(step);
    case mode::kQuick: return quick(step);
    case mode::kRecitation:
    case mode::kReadThrough: return recitation(step);
    default: return Step{};
    }
}

DisplaySteps::Step DisplaySteps::listenSpeakApart(int number)
{
    // Checked before known(), because the switch below has no default and would return a marked
    // but mostly empty step.
    if (number < 1 || number > 7) return Step{};
    Step step = known();
    // Step 5 is the one where feedback plays, and the only one here that leaves this flag false.
    step.feedbackStateZero = number != 5;
    const Control idlePlay{Ring::ShownStopped, Look::PlayIdle};
    const Control idleRecord{Ring::ShownStopped, Look::RecordIdle};
    switch (number) {
    case 1:
        step.play = idlePlay;
        step.record = idleRecord;
        step.feedback = Visibility::Hidden;
        // Only step 1 sets the panel; steps 2 to 7 leave it at the default.
        step.panel = Panel::NoPicture;
        break;
    case 2:
        step.play = {Ring::Sweeps, Look::PlayPlaying};
        step.record = {Ring::Stopped, Look::RecordIdle};
        step.feedback = Visibility::Hidden;
        break;
    case 3:
        step.play = {Ring::Stopped, Look::PlayIdle};
        step.record = {Ring::Sweeps, Look::RecordRecording};
        step.feedback = Visibility::Hidden;
        break;
    case 4:
        step.play = idlePlay;
        step.record = idleRecord;
        step.feedback = Visibility::Shown;
        step.feedbackPicture = Look::FeedbackIdle;
        break;
    case 5:
        step.play = {Ring::Stopped, Look::PlayIdle};
        step.record = {Ring::Stopped, Look::RecordIdle};
        step.feedback = Visibility::Shown;
        step.feedbackPicture = Look::FeedbackPlaying;
        break;
    case 6:
        step.play = idlePlay;
        step.record = idleRecord;
        // Steps 6 and 7 set the feedback picture but, unlike steps 4 and 5, not the control's
        // visibility.
        step.feedbackPicture = Look::FeedbackIdle;
        step.score = Score::Shown;
        break;
    case 7:
        step.play = {Ring::Sweeps, Look::PlayPlaying};
        step.record = idleRecord;
        step.feedbackPicture = Look::FeedbackIdle;
        step.score = Score::Shown;
        break;
    }
    return step;
}

// Steps 1 to 4 come from threeControls; step 5, which that function does not know, is built here.
// Number 6 therefore returns unmarked, before the panel is set.
DisplaySteps::Step DisplaySteps::singleSentence(int number)
{
    Step step;
    if (number == 5) {
        step = known();
        step.play = {Ring::Stopped, Look::PlayIdle};
        step.record = {Ring::Stopped, Look::RecordInvalid};
        step.feedback = Visibility::Shown;
        step.feedbackPicture = Look::FeedbackIdle;
    } else {
        step = threeControls(number);
        if (!step.known) return step;
    }
    step.panel = Panel::Picture;
    // Step 5 gets the broken panel and the others the whole one, whereas smart() keeps the whole
    // panel for all five.
    step.panelPicture = number == 5 ? Look::PanelThreeBreak : Look::PanelThree;
    step.feedbackStateZero = true;
    return step;
}

// Has the same structure as singleSentence, but its step 5 shows both rings, keeps feedback
// invalid and sets the score display too.
DisplaySteps::Step DisplaySteps::smart(int number)
{
    Step step;
    if (number == 5) {
        step = known();
        step.play = {Ring::ShownStopped, Look::PlayIdle};
        step.record = {Ring::ShownStopped, Look::RecordInvalid};
        step.feedback = Visibility::Shown;
        step.feedbackPicture = Look::FeedbackInvalid;
        step.score = Score::TextShownFaceHidden;
    } else {
        step = threeControls(number);
        if (!step.known) return step;
    }
    step.panel = Panel::Picture;
    step.panelPicture = Look::PanelThree;
    step.feedbackStateZero = true;
    return step;
}

// Borrows the play, record and score settings of threeControls, then hides the feedback control
// and clears its picture, since this mode's panel holds two controls.
DisplaySteps::Step DisplaySteps::quick(int number)
{
    if (number < 1 || number > 4) return Step{};
    Step step = threeControls(number);
    step.feedback = Visibility::Hidden;
    step.feedbackPicture.reset();
    step.panel = Panel::Picture;
    step.panelPicture = Look::PanelTwo;
    // True for step 1 only; steps 2 to 4 set it to false.
    step.panelContentLeft = number == 1;
    return step;
}

// Both steps hide the play control and give it no picture. Step 1 is the idle state, and step 2
// records.
DisplaySteps::Step DisplaySteps::recitation(int number)
{
    if (number != 1 && number != 2) return Step{};
    Step step = known();
    step.play = {Ring::Hidden, std::nullopt};
    if (number == 1) {
        step.record = {Ring::ShownStopped, Look::RecordIdle};
        step.feedback = Visibility::Hidden;
        step.panel = Panel::NoPicture;
        step.score = Score::Hidden;
    } else {
        // Only step 2 asks for the duration, the step in which the record ring sweeps. Feedback,
        // panel and score stay unset here.
        step.looksUpDuration = true;
        step.record = {Ring::Sweeps, Look::RecordRecording};
    }
    return step;
}

}  // namespace practice
