#pragma once

#include "practice/LessonPort.h"
#include "practice/PlayerPort.h"

#include <filesystem>
#include <memory>
#include <string>

namespace speech {
class SpeechEngines;
}  // namespace speech

namespace practice {

class ExerciseControls;
class ExerciseRoundEnd;

// What a round of sentences (SentenceRound: the recording, its score and the move to the next sentence) needs of
// the follow-read screen.
class RoundPort : public LessonPort, public PlayerPort {
public:
    virtual const std::shared_ptr<speech::SpeechEngines>& engines() const = 0;
    virtual ExerciseControls& controls() = 0;
    virtual std::string resource(const std::string& name) const = 0;
    // The lesson's round recordings.
    virtual std::filesystem::path recordingsFolder() const = 0;
    virtual bool getSentences() = 0;
    virtual void stopRecorder() = 0;
    virtual void resetPractice() = 0;
    virtual void refreshRecordFileDir() = 0;
    virtual void playFaceAnimationIsGood(bool good, bool sound) = 0;
    // Sets the rings and the score for the step in force (the steps' display step).
    virtual void showCurrentStep() = 0;
    virtual ExerciseRoundEnd& roundEnd() = 0;
};

}  // namespace practice
