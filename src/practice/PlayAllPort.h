#pragma once

#include "practice/LessonPort.h"
#include "practice/PlayerPort.h"

#include <cstdint>
#include <memory>

namespace ui {
class AlertViewDelegate;
class Button;
}  // namespace ui

namespace practice {

class SentenceRound;

// What play-all and play-all-recordings (ExercisePlayAll) need of the follow-read screen.
class PlayAllPort : public LessonPort, public PlayerPort {
public:
    virtual ui::Button& playAllButton() = 0;
    virtual ui::Button& playAllRecordButton() = 0;
    virtual void enableAudioButton(bool enabled) = 0;
    // The screen as the delegate of the alert that asks before a scored round is cleared.
    virtual std::shared_ptr<ui::AlertViewDelegate> alertDelegate() = 0;
    virtual bool getSentencesWithIndex(std::int64_t index) = 0;
    virtual void resetPractice() = 0;
    virtual SentenceRound& round() = 0;
};

}  // namespace practice
