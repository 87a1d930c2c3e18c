#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/media/AudioPlayerDelegate.h"
#include "platform/media/AudioRecorderDelegate.h"
#include "platform/services/ImClientListener.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace media {
class AudioPlayer;
class AudioRecorder;
} // namespace media

namespace svc {

// The device side of voice messages, on the installed media devices: one recording at a time (speech WAV
// in tmp, handed over as an AMR-NB file with names we make), one voice playing at a time, the proximity
// sensor and the output route. Main thread only; completions run later on the main run loop.
class ImVoiceDevice : public media::AudioRecorderDelegate,
                      public media::AudioPlayerDelegate,
                      public std::enable_shared_from_this<ImVoiceDevice> {
public:
    // Error codes of a stopped recording: none was started; shorter than "im.minimumVoiceSeconds".
    static constexpr int kNotStarted = 1032;
    static constexpr int kTooShort = 1033;
    // Outputs of `switchOutput`.
    static constexpr int kEarpiece = 0;
    static constexpr int kLoudspeaker = 1;

    using RecordCompletion = std::function<void(std::optional<ImMessageBody>, std::optional<ImError>)>;
    using PlayCompletion = std::function<void(std::optional<ImError>)>;

    // `onInterrupted` hears of a recording cut off, `onProximity` of the sensor while it is on.
    static std::shared_ptr<ImVoiceDevice> make(std::function<void()> onInterrupted, std::function<void(bool)> onProximity);
    ~ImVoiceDevice() override;

    std::optional<ImError> startRecording();
    // Ends the recording; the voice body (AMR file in `folder`, duration in whole seconds) or an error.
    void stopRecording(const std::filesystem::path& folder, RecordCompletion completion);
    void cancelRecording();

    void play(const ImMessageBody& voice, PlayCompletion completion);
    void stopPlaying();
    bool isPlaying() const;

    void setProximityMonitoring(bool on);
    void switchOutput(int output);

    void audioRecorderBeginInterruption(media::AudioRecorder& recorder) override;
    void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const std::string& error) override;

private:
    ImVoiceDevice() = default;
    void finishPlaying(std::optional<ImError> error);

    std::function<void()> onInterrupted_;
    std::function<void(bool)> onProximity_;
    std::shared_ptr<media::AudioRecorder> recorder_;
    std::shared_ptr<media::AudioPlayer> player_;
    PlayCompletion playDone_;
    fnd::ObserverToken proximityObserver_;
    int recordings_ = 0;
};

} // namespace svc
