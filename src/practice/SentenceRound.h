#pragma once

#include "practice/RoundPort.h"
#include <cstdint>
#include <string>


namespace practice {

struct ExerciseState;

// One sentence after the other through a round of the follow-read screen: starting a sentence,
// recording the pupil, having the attempt scored, and moving on (or trying again) with the prompts
// of the mode; sentences without a study recording are skipped.
class SentenceRound {
public:
    explicit SentenceRound(RoundPort& screen) : screen_(screen), shared_(screen.shared()) {}

    void start();
    void beginRecord();
    void stopRecord(bool finished);
    void scoreAttempt();
    void getResult();
    void endSentence();
    // Sentences without a study recording cannot be played or scored: automatic modes go on with the
    // next sentence that has one (or end the round), the manual modes stop quietly.
    bool lacksStudyRecording(std::int64_t index) const;

private:
    void playGoOnPrompt(const std::string& path);
    std::int64_t sentencesWithStudyRecording() const;
    void skipUnreadableSentence();
    void scrollToCurrentRow();

    RoundPort& screen_;
    ExerciseState& shared_;
};

}  // namespace practice
