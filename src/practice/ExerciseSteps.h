#pragma once

#include "practice/StepsPort.h"
#include "practice/ModeTransitions.h"


namespace practice {

struct ExerciseState;

// Drives the follow-read screen through the steps of the practice mode in force: taps on the rings
// and the ends of their sweeps go through the mode's step machine, whose sound and display steps
// play the sentence, the cues and the feedback and set the rings and the score.
class ExerciseSteps {
public:
    explicit ExerciseSteps(StepsPort& screen) : screen_(screen), shared_(screen.shared()) {}

    void tap(ModeTransitions::Event event);
    void apply(const ModeTransitions::Transition& transition);
    void runSoundStep();
    void runDisplayStep();
    void initProgress(bool fresh);
    void recoverProgressWhenFinishedPlaySelfRecord();

private:
    void run(ModeTransitions::Call call);
    void setScoreVisible(bool text, bool face);
    // The current sentence's reference length in seconds; -1 (after an alert) when its files are missing.
    double getAudioDuration();

    StepsPort& screen_;
    ExerciseState& shared_;
};

}  // namespace practice
