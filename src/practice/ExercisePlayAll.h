#pragma once

#include "practice/PlayAllPort.h"
#include "platform/ui/Color.h"

#include <cstdint>

namespace ui {
class Button;
}

namespace practice {

struct ExerciseState;

class PlayAllRun;

// The follow-read screen's two play-all runs (the reference recordings and the pupil's own ones):
// a tap toggles a run (a second tap pauses, a third resumes), each sound's end goes on with the
// next sentence, and the rows played are tinted; at most one run is active.
class ExercisePlayAll {
public:
    explicit ExercisePlayAll(PlayAllPort& screen) : screen_(screen), shared_(screen.shared()) {}

    // A tap on a run's button: asks first when starting it would clear the round's scored sentences.
    void askOrToggleRun(PlayAllRun& run);
    // `run` toggled, the other one stopped when active.
    void toggleRun(PlayAllRun& run);
    void runGoOn(PlayAllRun& run);
    void finishRun(PlayAllRun& run);
    // The answer to leaving a paused run for the sentence practice.
    void answerLeavePlayAll(PlayAllRun& run, int index);
    // The tint of a row whose sentence a run has played.
    static const ui::Color kPlayedRow;

    ui::Button& buttonOf(const PlayAllRun& run);
    void tintRow(std::int64_t row, ui::Color color);

private:
    PlayAllRun& otherRun(const PlayAllRun& run);
    void pauseRun(PlayAllRun& run);
    void startRun(PlayAllRun& run);
    // Plays the run's next sentence; the run is over when it has none or it cannot be played.
    void playNext(PlayAllRun& run, bool animated);

    PlayAllPort& screen_;
    ExerciseState& shared_;
};

}  // namespace practice
