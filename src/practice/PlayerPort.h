#pragma once

#include <string>

namespace practice {

// The screen's one player as the roles that sound something reach it: a sound of a kind (ExerciseTerms::SoundKind)
// that plays only while the screen is on display, stopping it (or everything), and the alert of a sound that
// cannot play.
class PlayerPort {
public:
    virtual ~PlayerPort() = default;

    virtual bool playSound(const std::string& path, int kind) = 0;
    virtual void stopPlayer() = 0;
    // Ends the running sentence: the recorder stops and the controls show it stopped.
    virtual void stop() = 0;
    virtual void playSoundErrorAlert() = 0;
};

}  // namespace practice
