#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace practice {

// How the follow-read screen's events move the current sentence's step (`_state`) and which
// machines run, per practice mode. Steps and machines: see SoundSteps and DisplaySteps.
class ModeTransitions {
public:
    enum class Event { PlayTap, RecordTap, FeedbackTap, RingEnd };
    // What runs, in order.
    enum class Call {
        Sound,           // the mode's sound machine for the new step
        Display,         // the mode's display machine for the new step
        StopRecording,   // stops the recorder and plays the stop cue
        EndSentence,     // the end-of-sentence decision
        FeedbackPlaying, // the feedback button shows its playing picture
        FeedbackTap,     // the feedback button's action, as if tapped
        ShowScore,       // the score text and face are shown
    };
    struct Transition {
        // False: the event does not belong to this step and is ignored.
        bool occurs = false;
        // `_recordState` becomes 0 before anything else.
        bool clearRecordState = false;
        // The new step; nothing keeps the current one.
        std::optional<int> step;
        std::vector<Call> now;
        // Run 0.5 s later, only while the screen is still on display.
        std::vector<Call> afterHalfSecond;

        bool operator==(const Transition&) const = default;
    };

    static Transition of(std::int64_t mode, int step, Event event);

private:
    static Transition listenSpeakApart(int step, Event event);
    static Transition singleSentence(int step, Event event);
    static Transition smart(int step, Event event);
    static Transition quick(int step, Event event);
    static Transition recitation(std::int64_t mode, int step, Event event);
};

}  // namespace practice
