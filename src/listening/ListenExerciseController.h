#pragma once

#include "platform/ui/ViewController.h"

// The listening-material list and player screen. Not built yet: the screen plays the material that
// AVAudioTool holds as current, shows a title and goes back.
class ListenExerciseController : public ui::ViewController {
public:
    ListenExerciseController();
};
