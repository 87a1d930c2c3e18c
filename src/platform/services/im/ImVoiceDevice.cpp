/*
 * Drives the audio recorder, audio player and audio session behind voice messages. A recording
 * runs from startRecording into a temporary WAV; stopRecording turns that into an AMR file and
 * answers with a voice body, while cancelRecording or an interruption discards it. A voice runs
 * from play until the player reports its end, which hands over the kept completion, or until
 * stopPlaying, which drops it. Results go out through the main run loop, so a caller never gets
 * one inside its own call.
 */
#include "platform/services/im/ImVoiceDevice.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/AmrEncoder.h"
#include "platform/media/MediaDevices.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaNotifications.h"

#include <cmath>

namespace svc {
namespace {

// Posts even when the result is already known, so stopRecording has returned before its caller
// hears of it. An empty completion is dropped here.
void answer(ImVoiceDevice::RecordCompletion completion, std::optional<ImMessageBody> voice, std::optional<ImError> error)
{
    if (!completion) return;
    fnd::RunLoop::main()->post([completion = std::move(completion), voice = std::move(voice), error = std::move(error)] {
        completion(voice, error);
    });
}

void removeFile(const std::filesystem::path& file)
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

} // namespace

// The device must be owned by a shared_ptr, because weak_from_this supplies the delegates. The
// private constructor rules out make_shared, hence the plain new.
std::shared_ptr<ImVoiceDevice> ImVoiceDevice::make(std::function<void()> onInterrupted, std::function<void(bool)> onProximity)
{
    std::shared_ptr<ImVoiceDevice> device(new ImVoiceDevice);
    device->onInterrupted_ = std::move(onInterrupted);
    device->onProximity_ = std::move(onProximity);
    // The observer holds a weak pointer: a shared one would keep the device alive, and the
    // destructor that removes the observer would never run.
    std::weak_ptr<ImVoiceDevice> weak = device;
    device->proximityObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        media::kProximityStateDidChangeNotification, nullptr, [weak](const fnd::Notification& note) {
            auto self = weak.lock();
            // A notification without "near" counts as not near.
            if (self && self->onProximity_) self->onProximity_(note.userInfo.value("near", false));
        });
    return device;
}

ImVoiceDevice::~ImVoiceDevice() { fnd::NotificationCenter::defaultCenter().removeObserver(proximityObserver_); }

std::optional<ImError> ImVoiceDevice::startRecording()
{
    if (recorder_) return ImError{"a recording is running"};
    // The counter rises even when the start fails, so this device uses no name twice: the first
    // try records into im-voice-1.wav.
    const auto file = fnd::StorageFolders::tmp() / ("im-voice-" + std::to_string(++recordings_) + ".wav");
    fnd::StorageFolders::ensureFolder(file.parent_path());
    std::string reason;
    auto recorder = media::MediaDevices::current()->makeAudioRecorder(file.string(), media::RecorderSettings::speech(), &reason);
    // recorder_ is set only after recording has begun, so a failed start leaves the device free
    // for another try.
    if (!recorder || !recorder->prepareToRecord() || !recorder->record()) return ImError{"the recording cannot start"};
    recorder->setDelegate(weak_from_this());
    recorder_ = std::move(recorder);
    return std::nullopt;
}

void ImVoiceDevice::stopRecording(const std::filesystem::path& folder, RecordCompletion completion)
{
    if (!recorder_) return answer(std::move(completion), std::nullopt, ImError{"the recording never started", kNotStarted});
    // Moving the recorder out frees the device at once: a new recording may start however this one
    // ends.
    auto recorder = std::move(recorder_);
    const double seconds = recorder->currentTime();
    recorder->stop();
    const std::filesystem::path wav = recorder->path();
    const auto minimum = fnd::Configuration::shared()->integer("im.minimumVoiceSeconds", 1);
    // The unrounded length is compared: with a minimum of 1, 0.9 seconds is refused although it
    // would round to 1.
    if (seconds < static_cast<double>(minimum)) {
        removeFile(wav);
        return answer(std::move(completion), std::nullopt, ImError{"the recording is too short", kTooShort});
    }
    // Milliseconds and the recording's number make the name: the third recording, stopped at clock
    // 12.5, gives voice-12500-3.amr.
    const auto amr = folder / ("voice-" + std::to_string(std::llround(fnd::RunLoop::main()->clock()->now() * 1000)) + "-" +
                               std::to_string(recordings_) + ".amr");
    try {
        fnd::StorageFolders::ensureFolder(folder);
        media::AmrEncoder().encodeFile(wav, amr);
    } catch (const media::MediaError&) {
        removeFile(wav);
        return answer(std::move(completion), std::nullopt, ImError{"the recording cannot be kept"});
    }
    removeFile(wav);
    // The length is rounded to the nearest second, halves upwards: 2.4 gives 2, 2.5 gives 3.
    answer(std::move(completion), ImMessageBody::voiceBody(amr.string(), std::llround(seconds), "audio"), std::nullopt);
}

void ImVoiceDevice::cancelRecording()
{
    if (auto recorder = std::move(recorder_)) recorder->deleteRecording();
}

void ImVoiceDevice::audioRecorderBeginInterruption(media::AudioRecorder&)
{
    // Cancelled before the callback, so the callback already finds the device free to record.
    cancelRecording();
    if (onInterrupted_) onInterrupted_();
}

void ImVoiceDevice::play(const ImMessageBody& voice, PlayCompletion completion)
{
    // The voice before is stopped first, even if the new one then fails to start; its completion
    // is not called.
    stopPlaying();
    std::string reason;
    auto player = media::MediaDevices::current()->makeAudioPlayer(voice.localPath, &reason);
    if (!player || !player->play()) {
        if (completion)
            fnd::RunLoop::main()->post([completion = std::move(completion)] { completion(ImError{"the voice cannot play"}); });
        return;
    }
    player->setDelegate(weak_from_this());
    player_ = std::move(player);
    playDone_ = std::move(completion);
}

void ImVoiceDevice::stopPlaying()
{
    if (!player_) return;
    player_->stop();
    player_.reset();
    playDone_ = nullptr;
}

bool ImVoiceDevice::isPlaying() const { return player_ && player_->isPlaying(); }

void ImVoiceDevice::audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool successfully)
{
    // Only the current player counts: a late report from one stopped or replaced must not end the
    // voice now playing.
    if (&player == player_.get()) finishPlaying(successfully ? std::nullopt : std::optional<ImError>(ImError{"playing failed"}));
}

void ImVoiceDevice::audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const std::string&)
{
    if (&player == player_.get()) finishPlaying(ImError{"the voice cannot be decoded"});
}

// Clears the player and completion before posting, so the completion may itself call play. A
// second report from the same player no longer matches and is ignored.
void ImVoiceDevice::finishPlaying(std::optional<ImError> error)
{
    player_.reset();
    auto done = std::move(playDone_);
    playDone_ = nullptr;
    // Whatever thread a player reports on, the end reaches the caller on the main loop.
    if (done) fnd::RunLoop::main()->post([done = std::move(done), error = std::move(error)] { done(error); });
}

void ImVoiceDevice::setProximityMonitoring(bool on)
{
    media::MediaDevices::current()->audioSession().setProximityMonitoringEnabled(on);
}

void ImVoiceDevice::switchOutput(int output)
{
    // Every value but kLoudspeaker turns the speaker override off.
    media::MediaDevices::current()->audioSession().overrideOutputToSpeaker(output == kLoudspeaker);
}

} // namespace svc
