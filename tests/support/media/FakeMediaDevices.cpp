/*
 * Hands out fake players, recorders and a camera, set up from what the test has stored so far.
 * Settings are looked up when a device is made, so a test makes them first. The camera is the
 * exception to making a new object per call: one is shared until new shots are set.
 */
#include "support/media/FakeMediaDevices.h"

#include "platform/media/SoundFile.h"
#include "platform/media/SuppliedSoundRecorder.h"
#include "platform/media/WavFile.h"
#include "support/media/FakeAudioPlayer.h"

namespace media {

namespace {

void setError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

} // namespace

std::string FakeMediaDevices::key(const std::string& path)
{
    // Normalizes the text only: "a/./b.wav" and "a/b.wav" get the same key, but a relative and an
    // absolute path to one file do not.
    return std::filesystem::path(path).lexically_normal().string();
}

void FakeMediaDevices::setRecordingSourceFile(const std::filesystem::path& wavPath)
{
    recordingSource_ = WavFile::read(wavPath);
}

void FakeMediaDevices::setInputAvailable(bool available)
{
    inputAvailable_ = available;
    audioSession().hardwareSetInputAvailable(available);
}

void FakeMediaDevices::setCameraShots(std::vector<FakeShot> shots, double frameInterval)
{
    // Others may still hold the old camera, which would go on delivering frames if it were only
    // let go.
    if (camera_)
        camera_->stopRunning();
    camera_.reset();
    shots_ = std::move(shots);
    frameInterval_ = frameInterval;
}

std::optional<double> FakeMediaDevices::durationOf(const std::string& path, std::string* error) const
{
    // An entry without a value means the file is refused; one with a value is used without looking
    // at the file.
    if (auto it = durations_.find(key(path)); it != durations_.end()) {
        if (!it->second)
            setError(error, "cannot open " + path);
        return it->second;
    }
    const auto seconds = SoundFile::probeDuration(path, error);
    // A probed length of exactly zero is taken as unknown and replaced by the default, whereas no
    // value at all stays a failure.
    if (seconds && *seconds == 0.0)
        return defaultDuration_;
    return seconds;
}

std::shared_ptr<AudioPlayer> FakeMediaDevices::makeAudioPlayer(const std::string& path, std::string* error)
{
    const auto duration = durationOf(path, error);
    if (!duration)
        return nullptr;
    std::optional<double> decodeError;
    if (auto it = decodeErrors_.find(key(path)); it != decodeErrors_.end())
        decodeError = it->second;
    return std::make_shared<FakeAudioPlayer>(path, *duration, decodeError, fnd::RunLoop::main());
}

std::shared_ptr<AudioRecorder> FakeMediaDevices::makeAudioRecorder(const std::string& path,
                                                                   const RecorderSettings& settings, std::string* error)
{
    if (!settings.isValid()) {
        setError(error, "unsupported recording format");
        return nullptr;
    }
    return std::make_shared<SuppliedSoundRecorder>(path, settings, recordingSource_, inputAvailable_, fnd::RunLoop::main());
}

std::shared_ptr<MoviePlayer> FakeMediaDevices::makeMoviePlayer(const std::string& url)
{
    const auto it = movies_.find(url);
    // The address is matched exactly as given, without key(); an unknown one gets a default
    // FakeMovie.
    return std::make_shared<FakeMoviePlayer>(url, it != movies_.end() ? it->second : FakeMovie{}, fnd::RunLoop::main());
}

std::shared_ptr<Camera> FakeMediaDevices::camera()
{
    // Made on first request, so shots set before then need no camera to be replaced.
    if (!camera_)
        camera_ = std::make_shared<FakeCamera>(shots_, frameInterval_, fnd::RunLoop::main());
    return camera_;
}

} // namespace media
