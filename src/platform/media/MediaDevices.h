#pragma once

#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/media/Camera.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/RecorderSettings.h"

#include <memory>
#include <string>

namespace media {

/// Where the application gets its audio, movie and camera devices. The host installs its
/// devices at start (tests install theirs through their screen environment); nothing makes
/// devices of its own, so an application wired without them fails at once instead of
/// recording silence.
class MediaDevices {
public:
    virtual ~MediaDevices() = default;

    /// The installed devices; throws std::logic_error, naming the fault, when none are installed.
    static std::shared_ptr<MediaDevices> current();
    /// Installs the devices every later `current()` returns; nullptr removes them.
    static void install(std::shared_ptr<MediaDevices> devices);

    AudioSession& audioSession() { return session_; }

    /// A player for the sound file at `path`, or nullptr (with the reason in `error`) when
    /// the file cannot be opened.
    virtual std::shared_ptr<AudioPlayer> makeAudioPlayer(const std::string& path, std::string* error = nullptr) = 0;
    /// A recorder writing a WAV file at `path`, or nullptr when the settings are refused.
    virtual std::shared_ptr<AudioRecorder> makeAudioRecorder(const std::string& path, const RecorderSettings& settings,
                                                             std::string* error = nullptr) = 0;
    virtual std::shared_ptr<MoviePlayer> makeMoviePlayer(const std::string& url) = 0;
    /// The one video camera, made on first use.
    virtual std::shared_ptr<Camera> camera() = 0;
    /// The new-message sound and the vibration; both return at once.
    virtual void playMessageSound() = 0;
    virtual void vibrate() = 0;

private:
    AudioSession session_;
};

} // namespace media
