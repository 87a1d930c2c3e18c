#pragma once

#include "practice/LessonPort.h"

#include <memory>

namespace ui {
class AlertViewDelegate;
}  // namespace ui

namespace practice {

class ExerciseControls;
class ExercisePlayAll;
class ExerciseSteps;

// What the sentence list (ExerciseSentenceList: its rows and a chosen sentence) needs of the follow-read screen.
class SentenceListPort : public LessonPort {
public:
    virtual ExerciseControls& controls() = 0;
    // The screen as the delegate of the alert that asks before a running play-all is left.
    virtual std::shared_ptr<ui::AlertViewDelegate> alertDelegate() = 0;
    virtual void setDotColor() = 0;
    virtual void playFaceAnimationIsGood(bool good, bool sound) = 0;
    virtual void playProgressAction() = 0;
    virtual ExercisePlayAll& playAllRuns() = 0;
    virtual ExerciseSteps& steps() = 0;
};

}  // namespace practice
