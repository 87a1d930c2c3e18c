#pragma once

#include <cstdint>
#include <string>

namespace practice {

// The pictures of the three controls under the current sentence and of the panel behind them: one
// name per look, a phone and a tablet file, and the listen-and-speak-apart mode's own names (with
// "_ipad" on tablets).
class ControlPictures {
public:
    enum class Look {
        PlayIdle,           // tap to play
        PlayPlaying,        // the sentence plays
        PlayRecording,      // recording under way
        RecordIdle,         // tap to record
        RecordInvalid,      // not usable yet
        RecordBlocked,      // not usable while the sentence plays or after the recording
        RecordRecording,    // recording, ring sweeping
        FeedbackInvalid,    // no feedback yet
        FeedbackIdle,       // feedback can be played
        FeedbackPlaying,    // feedback playing, tap to stop
        PanelThree,         // modes 0 and 1
        PanelThreeBreak,    // mode 0, done
        PanelTwo,           // mode 2
    };

    // The file name of `look` on the device, in `mode`.
    static std::string name(Look look, bool tablet, std::int64_t mode);
};

}  // namespace practice
