/*
 * Runs one recorder and one player over a single sound file. A press deletes the old file, starts
 * a fresh recorder and lets the display clock redraw the level; a release stops both and decides
 * what becomes of the recording. The flag `recording_` is true only from a successful start to the
 * release, and the release methods, the replay and the level picture all depend on it.
 */
#include "vocabulary/WordVoiceInput.h"

#include "platform/foundation/StorageFolders.h"
#include "platform/media/MediaDevices.h"
#include "core/ScreenHelpers.h"

#include <cmath>
#include <cstdio>

namespace {

// The highest level each of the pictures "record_animate_01" to "_13" stands for; above the last, "_14".
constexpr double kLevelBounds[] = {0, 0.06, 0.13, 0.20, 0.27, 0.34, 0.41, 0.48, 0.55, 0.62, 0.69, 0.76, 0.83};

} // namespace

WordVoiceInput::WordVoiceInput(std::shared_ptr<ui::View> overlay, std::shared_ptr<ui::ImageView> level)
    : overlay_(std::move(overlay)), level_(std::move(level)), levelClock_([this](double) { showLevel(); })
{
}

WordVoiceInput::~WordVoiceInput()
{
    // The clock's callback uses `this`, so it is stopped before anything else is taken down.
    levelClock_.invalidate();
    if (recorder_ && recorder_->isRecording()) recorder_->stop();
    if (replay_) replay_->stop();
}

std::filesystem::path WordVoiceInput::recordingPath() { return fnd::StorageFolders::tmp() / "wordRecord.wav"; }

// Turns decibels into an amplitude from 0 to 1 and moves on one picture for each bound it exceeds.
// At -6 dB the level is about 0.50, above the eight bounds up to 0.48, which gives
// "record_animate_09"; 0 dB gives 1 and the last picture, 14.
std::string WordVoiceInput::levelPicture(float peakPowerDb)
{
    const double level = std::pow(10.0, 0.05 * peakPowerDb);
    int index = 1;
    if (!std::isnan(level)) {
        while (index <= static_cast<int>(std::size(kLevelBounds)) && level > kLevelBounds[index - 1]) ++index;
    }
    char name[32];
    std::snprintf(name, sizeof name, "record_animate_%02d", index);
    return name;
}

void WordVoiceInput::prepare()
{
    fnd::StorageFolders::ensureFolder(fnd::StorageFolders::tmp());
    overlay_->setHidden(true);
}

void WordVoiceInput::press()
{
    overlay_->setHidden(false);
    std::error_code ignored;
    std::filesystem::remove(recordingPath(), ignored);  // never the previous attempt's recording
    // A recorder for every press, on the input there is now (a headset plugged in since the last one).
    media::RecorderSettings settings = media::RecorderSettings::speech();
    settings.meteringEnabled = true;
    recorder_ = media::MediaDevices::current()->makeAudioRecorder(recordingPath().string(), settings);
    if (recorder_) recorder_->setMeteringEnabled(true);
    // True only if the recorder was made, prepared and started, in that order. showLevel reads
    // this flag, so it is called afterwards.
    recording_ = recorder_ && recorder_->prepareToRecord() && recorder_->record();
    showLevel();
    if (recording_) levelClock_.start();
}

// Leaves `recording_` as it is, because both release methods still need to know whether there was
// a recording; they clear it themselves.
void WordVoiceInput::stopRecording()
{
    overlay_->setHidden(true);
    levelClock_.invalidate();
    if (recording_ && recorder_) recorder_->stop();
}

WordVoiceInput::Release WordVoiceInput::releaseInside()
{
    const bool recorded = recording_;
    stopRecording();
    recording_ = false;
    if (isReplaying()) {
        replay_->stop();
        return Release::Replaying;
    }
    std::error_code ignored;
    // The file must really exist too; with the error_code a failed check counts as no file instead
    // of throwing.
    return recorded && std::filesystem::exists(recordingPath(), ignored) ? Release::Recognise : Release::Nothing;
}

void WordVoiceInput::releaseOutside()
{
    stopRecording();
    if (recording_ && recorder_) recorder_->deleteRecording();
    recording_ = false;
}

void WordVoiceInput::replay()
{
    if (isReplaying()) {
        replay_->stop();
        return;
    }
    std::error_code ignored;
    // While recording, the file is still being written, so it is not played.
    if (recording_ || !std::filesystem::exists(recordingPath(), ignored)) return;
    replay_ = media::MediaDevices::current()->makeAudioPlayer(recordingPath().string());
    if (replay_ && replay_->prepareToPlay()) replay_->play();
}

void WordVoiceInput::stop()
{
    releaseOutside();
    if (replay_) replay_->stop();
}

bool WordVoiceInput::isReplaying() const { return replay_ && replay_->isPlaying(); }

void WordVoiceInput::showLevel()
{
    // Stands in for near silence when no recorder is running.
    float peak = -160;
    if (recording_ && recorder_) {
        recorder_->updateMeters();
        peak = recorder_->peakPower(0);
    }
    const std::string suffix = ScreenHelpers::isTablet() ? "_ipad.png" : ".png";
    level_->setImage(ui::Image::named(levelPicture(peak) + suffix));
}
