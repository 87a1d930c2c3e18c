#pragma once

#include "platform/media/MediaDevices.h"
#include "platform/media/PcmAudio.h"
#include "support/media/FakeCamera.h"
#include "support/media/FakeMoviePlayer.h"

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace media {

/// File-backed fakes on the main run loop's clock. Sound files must exist; WAV and MP3 files
/// play for the duration their headers give, other files for `defaultDuration`, unless a
/// duration was set for the path. Recorders "hear" the recording source; the camera shows the shots.
/// Main thread only.
class FakeMediaDevices final : public MediaDevices {
public:
    FakeMediaDevices() = default;

    // Players.
    void setDuration(const std::string& path, double seconds) { durations_[key(path)] = seconds; }
    void setDefaultDuration(double seconds) { defaultDuration_ = seconds; }
    /// Players of this file fail with a decode error when playback reaches `atSeconds`.
    void failDecoding(const std::string& path, double atSeconds) { decodeErrors_[key(path)] = atSeconds; }
    /// Players of this file cannot be made.
    void refuseOpening(const std::string& path) { durations_[key(path)] = std::nullopt; }

    // Recorders.
    void setRecordingSource(PcmAudio source) { recordingSource_ = std::move(source); }
    /// Reads a WAV file as the recording source; throws MediaError.
    void setRecordingSourceFile(const std::filesystem::path& wavPath);
    /// Also tells the audio session.
    void setInputAvailable(bool available);

    // Movies and camera.
    void setMovie(const std::string& url, FakeMovie movie) { movies_[url] = movie; }
    /// Replaces the camera (a running one stops) with one showing these shots.
    void setCameraShots(std::vector<FakeShot> shots, double frameInterval = 0.1);

    int messageSoundCount() const { return messageSounds_; }
    int vibrationCount() const { return vibrations_; }

    std::shared_ptr<AudioPlayer> makeAudioPlayer(const std::string& path, std::string* error = nullptr) override;
    std::shared_ptr<AudioRecorder> makeAudioRecorder(const std::string& path, const RecorderSettings& settings,
                                                     std::string* error = nullptr) override;
    std::shared_ptr<MoviePlayer> makeMoviePlayer(const std::string& url) override;
    std::shared_ptr<Camera> camera() override;
    void playMessageSound() override { ++messageSounds_; }
    void vibrate() override { ++vibrations_; }

private:
    static std::string key(const std::string& path);
    std::optional<double> durationOf(const std::string& path, std::string* error) const;

    std::map<std::string, std::optional<double>> durations_;
    std::map<std::string, double> decodeErrors_;
    double defaultDuration_ = 1.0;
    PcmAudio recordingSource_;
    bool inputAvailable_ = true;
    std::map<std::string, FakeMovie> movies_;
    std::vector<FakeShot> shots_;
    double frameInterval_ = 0.1;
    std::shared_ptr<FakeCamera> camera_;
    int messageSounds_ = 0;
    int vibrations_ = 0;
};

} // namespace media
