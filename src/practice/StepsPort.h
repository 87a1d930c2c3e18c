#pragma once

#include "practice/LessonPort.h"
#include "practice/PlayerPort.h"

#include <cstdint>
#include <memory>
#include <string>

class CircularProgressDelegate;

namespace practice {

class ExerciseControls;
class SentenceRound;

// What the steps of a sentence (ExerciseSteps: the mode's transitions carried out) need of the follow-read screen.
class StepsPort : public LessonPort, public PlayerPort {
public:
    virtual ExerciseControls& controls() = 0;
    // The screen as the delegate of a sweeping ring.
    virtual std::shared_ptr<CircularProgressDelegate> ringDelegate() = 0;
    virtual std::int64_t readMode() const = 0;
    virtual std::string resource(const std::string& name) const = 0;
    virtual bool getSentencesWithIndex(std::int64_t index) = 0;
    virtual void stopRecorder() = 0;
    virtual void feedbackProgressAction() = 0;
    virtual SentenceRound& round() = 0;
};

}  // namespace practice
