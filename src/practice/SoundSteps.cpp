/*
 * Maps a practice mode and step number to the ordered operations that set up sound, recording and
 * score display. The lists are only data: of() picks the mode's table through stepsOf and looks up
 * the step, and the caller carries the operations out. Each table copies the shared lists when it
 * is first asked for, so that first call must not come from another file's static initialiser,
 * which could run before the lists are filled.
 */
#include "practice/SoundSteps.h"

#include "practice/PracticeMode.h"

#include <map>
#include <utility>

namespace practice {
namespace {

using Op = SoundSteps::Op;
using Steps = std::map<int, std::vector<Op>>;

const std::vector<Op> kIdle = {Op::NotRunning, Op::ScoreHidden, Op::StopPlayer, Op::StopRecorder};
// PlayStateOne follows StopPlayer because stopping sets `_playState` to 0; the other way round,
// Start would run with 0.
const std::vector<Op> kPlaySentence = {Op::ScoreHidden, Op::StopRecorder, Op::StopPlayer, Op::PlayStateOne, Op::Start};
const std::vector<Op> kRecord = {Op::ScoreHidden,  Op::StopPlayer,          Op::FeedbackStateZero,
                                 Op::Running,      Op::EndUnlessRecordIdle, Op::RecordCue};
// The score, the stops and Running come before the check, so they take effect even when
// `_feedbackState` is not 0; just the feedback audio is then skipped.
const std::vector<Op> kFeedback = {Op::ScoreShown, Op::StopPlayer,  Op::StopRecorder,
                                   Op::Running,    Op::EndUnlessFeedbackIdle, Op::Feedback};
const std::vector<Op> kDone = {Op::NotRunning,       Op::StopPlayer,       Op::StopRecorder,
                               Op::FeedbackStateZero, Op::ShowFeedbackIdle, Op::ScoreShown};

const Steps& listenSpeakApart()
{
    // In step 3 the duration is looked up before Running, so a result of -1 ends the step with
    // `isRunning_` unchanged and no record cue. Step 7 uses Start like step 2 but leaves the score
    // shown.
    static const Steps steps = {
        {1, kIdle},
        {2, kPlaySentence},
        {3, {Op::ScoreHidden, Op::StopPlayer, Op::FeedbackStateZero, Op::HideFeedbackButton, Op::LookUpDuration,
             Op::Running, Op::EndUnlessRecordIdle, Op::RecordCue}},
        {4, {Op::NotRunning, Op::ScoreHidden, Op::StopPlayer, Op::StopRecorder, Op::FeedbackStateZero,
             Op::ShowFeedbackIdle}},
        {5, kFeedback},
        {6, kDone},
        {7, {Op::NotRunning, Op::StopPlayer, Op::StopRecorder, Op::FeedbackStateZero, Op::FeedbackPictureIdle,
             Op::PlayStateOne, Op::Start, Op::ScoreShown}},
    };
    return steps;
}

const Steps& singleSentence()
{
    static const Steps steps = {{1, kIdle}, {2, kPlaySentence}, {3, kRecord}, {4, kFeedback}, {5, kDone}};
    return steps;
}

const Steps& smart()
{
    // Step 5 is kIdle, not the kDone of singleSentence, so the score shown in step 4 is hidden
    // again.
    static const Steps steps = {{1, kIdle}, {2, kPlaySentence}, {3, kRecord}, {4, kFeedback}, {5, kIdle}};
    return steps;
}

const Steps& quick()
{
    static const Steps steps = {
        {1, kIdle}, {2, kPlaySentence}, {3, kRecord}, {4, {Op::ScoreShown, Op::StopRecorder}}};
    return steps;
}

const Steps& recitation()
{
    static const Steps steps = {
        {1, {Op::NotRunning, Op::ScoreHidden, Op::StopPlayer, Op::StopRecorder, Op::FeedbackStateZero}},
        {2, {Op::ScoreHidden, Op::StopPlayer, Op::Running, Op::Start}},
    };
    return steps;
}

const Steps* stepsOf(std::int64_t readMode)
{
    switch (readMode) {
    case mode::kListenSpeakApart: return &listenSpeakApart();
    case mode::kSingleSentence: return &singleSentence();
    case mode::kSmart: return &smart();
    case mode::kQuick: return &quick();
    case mode::kRecitation:
    case mode::kReadThrough: return &recitation();
    default: return nullptr;
    }
}

}  // namespace

const std::vector<SoundSteps::Op>& SoundSteps::of(std::int64_t readMode, int step)
{
    // Static, so the reference returned for an unknown mode or step stays valid after the call,
    // like those into the tables.
    static const std::vector<Op> none;
    const Steps* steps = stepsOf(readMode);
    if (!steps) return none;
    const auto found = steps->find(step);
    return found == steps->end() ? none : found->second;
}

}  // namespace practice
