#pragma once

#include "practice/SoundsPort.h"

#include <string>

namespace media {
class AudioPlayer;
}

namespace practice {

struct ExerciseState;

// The follow-read screen's sounds: one player at a time, tagged with the kind of sound it plays, and
// what the end of each kind leads to. Nothing plays while the screen is not on display.
class ExerciseSounds {
public:
    explicit ExerciseSounds(SoundsPort& screen) : screen_(screen), shared_(screen.shared()) {}
    bool play(const std::string& path, int kind);
    // Stops the player; a stop cue or lesson-end prompt cut short still scores or ends the round.
    void stopPlayer();
    void playFaceAnimationIsGood(bool good, bool sound);
    void finished(media::AudioPlayer& player);
    void decodeError(media::AudioPlayer& player, const std::string& error);

private:
    SoundsPort& screen_;
    ExerciseState& shared_;
};

}  // namespace practice
