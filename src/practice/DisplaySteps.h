#pragma once

#include "practice/ControlPictures.h"

#include <cstdint>
#include <optional>

namespace practice {

// The display machine of each practice mode: what the play ring, the record ring, the feedback
// button, the panel behind them and the score show in each step.
class DisplaySteps {
public:
    using Look = ControlPictures::Look;

    enum class Ring {
        Unchanged,
        Hidden,        // hidden, stopped, no delegate
        ShownStopped,  // shown, stopped, no delegate
        Stopped,       // stopped, no delegate, visibility kept
        Sweeps,        // fills over `currentAudioTime_`, the screen its delegate
    };
    enum class Visibility { Unchanged, Hidden, Shown };
    enum class Score { Unchanged, Hidden, Shown, TextShownFaceHidden };
    enum class Panel { Unchanged, NoPicture, Picture };

    struct Control {
        Ring ring = Ring::Unchanged;
        std::optional<Look> picture;
        bool operator==(const Control&) const = default;
    };
    struct Step {
        bool known = false;
        // Modes 3 and 7: the reference recording's length first; when it cannot be read nothing
        // below is applied.
        bool looksUpDuration = false;
        Control play;
        Control record;
        Visibility feedback = Visibility::Unchanged;
        std::optional<Look> feedbackPicture;
        Panel panel = Panel::Unchanged;
        std::optional<Look> panelPicture;
        bool panelContentLeft = false;
        Score score = Score::Unchanged;
        bool feedbackStateZero = false;
        bool operator==(const Step&) const = default;
    };

    static Step of(std::int64_t mode, int step);

private:
    static Step listenSpeakApart(int step);
    static Step singleSentence(int step);
    static Step smart(int step);
    static Step quick(int step);
    static Step recitation(int step);
};

}  // namespace practice
