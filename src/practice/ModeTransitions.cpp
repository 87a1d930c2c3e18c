/*
 * Decides, as a pure lookup, what an event does to a sentence's step in a given mode. The entry
 * point picks the mode's table, and each table returns a Transition naming the new step and the
 * calls to run now and half a second later. Nothing is run or stored here, so the caller has to
 * apply the result, in the order given. Steps outside a table's range, and unknown modes, mostly
 * give a transition that does not occur.
 */
#include "practice/ModeTransitions.h"

#include "practice/PracticeMode.h"

namespace practice {
namespace {

using Call = ModeTransitions::Call;
using Event = ModeTransitions::Event;
using Transition = ModeTransitions::Transition;

// An event can occur without moving the step: std::nullopt keeps it while the calls still run. The
// values are passed by position, so they must follow the field order of Transition.
Transition to(std::optional<int> step, std::vector<Call> now, std::vector<Call> later = {})
{
    return Transition{true, false, step, std::move(now), std::move(later)};
}

Transition ignored()
{
    return Transition{};
}

// Marks the transition as occurring whatever was passed in, so wrapping an ignored one would make
// it take effect.
Transition clearingRecordState(Transition transition)
{
    transition.occurs = true;
    transition.clearRecordState = true;
    return transition;
}

// The stop of a recording when the record ring has filled, common to modes 0, 1 and 2.
Transition recordingRingEnd(std::vector<Call> now, std::vector<Call> later)
{
    // The recorder is stopped before the mode's own calls, so a list holding Display becomes
    // StopRecording, Display.
    now.insert(now.begin(), Call::StopRecording);
    return to(4, std::move(now), std::move(later));
}

}  // namespace

ModeTransitions::Transition ModeTransitions::of(std::int64_t mode, int step, Event event)
{
    switch (mode) {
    case mode::kListenSpeakApart: return listenSpeakApart(step, event);
    case mode::kSingleSentence: return singleSentence(step, event);
    case mode::kSmart: return smart(step, event);
    case mode::kQuick: return quick(step, event);
    case mode::kRecitation:
    case mode::kReadThrough: return recitation(mode, step, event);
    default: return ignored();
    }
}

// Steps 1 to 3 cover listening and recording, 4 to 7 what follows a recording. One pass: a record
// tap takes 1 to 3, the ring end 3 to 4, the delayed feedback tap 4 to 5, and another feedback tap
// 5 to 6, ending the sentence. A play tap toggles between 1 and 2 in the first part and between 6
// and 7 in the second.
ModeTransitions::Transition ModeTransitions::listenSpeakApart(int step, Event event)
{
    if (step < 1 || step > 7) return ignored();
    switch (event) {
    case Event::PlayTap:
        if (step == 1 || step == 3) return to(2, {Call::Sound});
        if (step == 2) return to(1, {Call::Display, Call::Sound});
        return to(step == 7 ? 6 : 7, {Call::Sound});
    case Event::RecordTap:
        // A record tap starts recording from any step but 3, where it abandons the recording and
        // returns to 1.
        return clearingRecordState(step == 3 ? to(1, {Call::Display, Call::Sound}) : to(3, {Call::Sound}));
    case Event::FeedbackTap:
        if (step <= 3) return to(std::nullopt, {Call::Sound});
        if (step == 5) return to(6, {Call::EndSentence, Call::Sound});
        return to(5, {Call::Sound});
    case Event::RingEnd:
        if (step == 2) return to(1, {Call::Display});
        if (step == 3)
            return to(4, {Call::StopRecording, Call::Display, Call::FeedbackPlaying}, {Call::FeedbackTap});
        if (step == 7) return to(6, {Call::Display});
        return to(std::nullopt, {Call::Display});
    }
    return ignored();
}

// After a play tap at step 1 the ring ends carry the sentence on alone: 2 to 3, 3 to 4, 4 to 5. A
// play tap restarts from 5, skips from 4 to 5, and cancels to 1 from 2 or 3.
ModeTransitions::Transition ModeTransitions::singleSentence(int step, Event event)
{
    if (step < 1 || step > 5) return ignored();
    const auto playTap = [step] {
        if (step == 1 || step == 5) return to(2, {Call::Sound});
        return to(step == 4 ? 5 : 1, {Call::Display, Call::Sound});
    };
    switch (event) {
    case Event::PlayTap: return playTap();
    case Event::RecordTap:
        // At step 5 only the record state is cleared; the step stays and no machine runs.
        if (step == 5) return clearingRecordState(to(std::nullopt, {}));
        return step >= 3 ? clearingRecordState(playTap()) : playTap();
    case Event::FeedbackTap: return step == 5 ? to(4, {Call::Sound}) : playTap();
    case Event::RingEnd:
        if (step == 2) return to(3, {Call::Sound});
        // Display waits along with Sound here, whereas the smart and quick tables update it at
        // once.
        if (step == 3) return recordingRingEnd({}, {Call::Sound, Call::Display});
        if (step == 4) return to(5, {Call::Display});
        return ignored();
    }
    return ignored();
}

// Ring ends lead from 2 to 3 and from 3 to 4, but not beyond: step 4 is left by a tap, to 5 with
// the feedback button or to 1 with the others.
ModeTransitions::Transition ModeTransitions::smart(int step, Event event)
{
    if (step < 1 || step > 5) return ignored();
    const auto playTap = [step] {
        if (step == 1 || step == 5) return to(2, {Call::Sound});
        return to(1, {Call::Display, Call::Sound});
    };
    switch (event) {
    case Event::PlayTap: return playTap();
    case Event::RecordTap: return step == 3 ? clearingRecordState(playTap()) : playTap();
    case Event::FeedbackTap: return step == 4 ? to(5, {Call::Sound, Call::Display}) : playTap();
    case Event::RingEnd:
        if (step == 2) return to(3, {Call::Sound});
        if (step == 3) return recordingRingEnd({Call::Display}, {Call::Sound});
        return ignored();
    }
    return ignored();
}

ModeTransitions::Transition ModeTransitions::quick(int step, Event event)
{
    if (step < 1 || step > 4) return ignored();
    const auto playTap = [step] { return step == 1 ? to(2, {Call::Sound}) : to(1, {Call::Display, Call::Sound}); };
    switch (event) {
    case Event::PlayTap: return playTap();
    case Event::RecordTap: return step == 3 ? clearingRecordState(playTap()) : playTap();
    case Event::FeedbackTap: return ignored();  // the feedback button is hidden in this mode
    case Event::RingEnd:
        if (step == 2) return to(3, {Call::Sound});
        if (step == 3) return recordingRingEnd({Call::Display}, {Call::Sound});
        return ignored();
    }
    return ignored();
}

// Two steps alternate: either a record tap or a ring end takes 1 to 2 and 2 to 1. A record tap at
// any other step plays the sound and keeps the step, while a ring end there is ignored.
ModeTransitions::Transition ModeTransitions::recitation(std::int64_t mode, int step, Event event)
{
    switch (event) {
    case Event::PlayTap:
    case Event::FeedbackTap: return ignored();  // no play ring and no feedback button
    case Event::RecordTap:
        if (step == 1) return clearingRecordState(to(2, {Call::Sound}));
        if (step == 2) return clearingRecordState(to(1, {Call::Display, Call::Sound}));
        return to(std::nullopt, {Call::Sound});
    case Event::RingEnd: {
        Transition transition = ignored();
        if (step == 1) transition = to(2, {Call::Sound});
        if (step == 2) transition = to(1, {Call::StopRecording, Call::Display});
        // Appended last, so the score appears after the recorder has stopped and the display has
        // changed; it is added at both ring ends.
        if (transition.occurs && mode == mode::kReadThrough) transition.now.push_back(Call::ShowScore);
        return transition;
    }
    }
    return ignored();
}

}  // namespace practice
