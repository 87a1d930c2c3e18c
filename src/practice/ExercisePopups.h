#pragma once

#include "practice/PopupsPort.h"

#include <cstdint>

namespace ui {
class AlertView;
}

namespace practice {

struct ExerciseState;

// What opens over the follow-read screen and what its answers do: the settings popup, the mode
// picker (a fresh round for another mode, the manual modes' hint) and the screen's tagged alerts.
class ExercisePopups {
public:
    explicit ExercisePopups(PopupsPort& screen) : screen_(screen), shared_(screen.shared()) {}
    void openSettings();
    void openModePicker();
    void settingsDone();
    void modeChosen(int mode);
    // The picker's closing: back to the first sentence after an interrupted play-all.
    void pickerClosed();
    void answerAlert(ui::AlertView& alert, int index);

private:
    void startFreshRound(std::int64_t mode);

    PopupsPort& screen_;
    ExerciseState& shared_;
};

}  // namespace practice
