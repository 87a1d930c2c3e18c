#pragma once

#include "platform/ui/DisplayLink.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <filesystem>
#include <memory>
#include <string>

namespace media {
class AudioPlayer;
class AudioRecorder;
}

// The microphone of the word round: held down it records "wordRecord.wav" in the temporary folder (8000 Hz
// mono) and shows the sound level in the recording overlay on the display clock; released inside it hands the
// recording over, released outside it throws the recording away. The last recording can be replayed.
class WordVoiceInput {
public:
    // What a release inside the button leaves to the round.
    enum class Release {
        Recognise, // a new recording is in `recordingPath()`
        Replaying, // the replay was playing: it is stopped, the recording is not used
        Nothing,   // nothing was recorded (the recorder could not prepare or start)
    };

    WordVoiceInput(std::shared_ptr<ui::View> overlay, std::shared_ptr<ui::ImageView> level);
    ~WordVoiceInput();
    WordVoiceInput(const WordVoiceInput&) = delete;
    WordVoiceInput& operator=(const WordVoiceInput&) = delete;

    static std::filesystem::path recordingPath();
    // The overlay picture for a peak power in decibels: "record_animate_01" (silence, or no number) to "_14".
    static std::string levelPicture(float peakPowerDb);

    // Readies the temporary folder and hides the overlay (once, when the round's view loads).
    void prepare();
    void press();
    Release releaseInside();
    void releaseOutside();
    // Replays the last recording, or stops the replay that is playing.
    void replay();
    bool isReplaying() const;
    // Leaving the round: a recording is thrown away, the replay stops.
    void stop();

private:
    void stopRecording();
    void showLevel();

    std::shared_ptr<ui::View> overlay_;
    std::shared_ptr<ui::ImageView> level_;
    std::shared_ptr<media::AudioRecorder> recorder_;
    std::shared_ptr<media::AudioPlayer> replay_;
    ui::DisplayLink levelClock_;
    bool recording_ = false;
};
