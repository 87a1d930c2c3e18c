#pragma once

#include "practice/LessonPort.h"

#include <cstdint>
#include <memory>

class ExerciseModeViewDelegate;
class ExerciseSettingViewDelegate;
class Result;
namespace ui {
class AlertViewDelegate;
class ViewController;
}  // namespace ui

namespace practice {

class ExercisePlayAll;

// What the popups and alerts over the follow-read screen (ExercisePopups) need of it.
class PopupsPort : public LessonPort {
public:
    virtual ui::ViewController& controller() = 0;
    // The screen as the delegate of its alerts, of the settings popup and of the mode picker.
    virtual std::shared_ptr<ui::AlertViewDelegate> alertDelegate() = 0;
    virtual std::shared_ptr<ExerciseSettingViewDelegate> settingDelegate() = 0;
    virtual std::shared_ptr<ExerciseModeViewDelegate> modeDelegate() = 0;
    // A result of this book and lesson with nothing in it yet.
    virtual std::shared_ptr<Result> newResult() const = 0;
    // Stops everything before a popup opens over the screen.
    virtual void pauseAllWhenSetting() = 0;
    virtual void stopPlayer() = 0;
    virtual void enableAudioButton(bool enabled) = 0;
    virtual void setDotColor() = 0;
    // Puts the title of `mode` on the mode button.
    virtual void setReadModeIndes(std::int64_t mode) = 0;
    virtual void refreshRecordFileDir() = 0;
    virtual void popScreen() = 0;
    virtual ExercisePlayAll& playAllRuns() = 0;
};

}  // namespace practice
