#pragma once

#include <cstdint>
#include <vector>

namespace practice {

// The sound machine of each practice mode: what is heard or recorded when a step is entered, as a
// list of operations the follow-read screen carries out in order.
class SoundSteps {
public:
    enum class Op {
        NotRunning,          // `isRunning_` NO
        Running,             // `isRunning_` YES
        ScoreHidden,         // score text and face hidden
        ScoreShown,          // score text and face shown
        StopPlayer,          // stops the player, `_playState` 0
        StopRecorder,        // stops the recorder, `_recordState` 0
        PlayStateOne,        // `_playState` 1
        Start,               // the screen's `start`
        FeedbackStateZero,   // `_feedbackState` 0
        HideFeedbackButton,
        ShowFeedbackIdle,    // feedback button shown with its idle picture
        FeedbackPictureIdle, // feedback button's idle picture, visibility kept
        LookUpDuration,      // `currentAudioTime_` from the reference recording; -1 ends the step
        EndUnlessRecordIdle, // ends the step unless `_recordState` is 0
        RecordCue,           // `_recordState` 2 and the record cue
        EndUnlessFeedbackIdle, // ends the step unless `_feedbackState` is 0
        Feedback,            // the feedback audio; when it plays, `_feedbackState` 1 and the playing picture
    };

    // The operations of `step` in `mode`; empty for a step the mode does not know.
    static const std::vector<Op>& of(std::int64_t mode, int step);
};

}  // namespace practice
