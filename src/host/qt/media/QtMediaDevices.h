#pragma once

#include "host/qt/media/PictureCamera.h"
#include "platform/media/MediaDevices.h"
#include "platform/media/PcmAudio.h"

#include <QMediaDevices>
#include <memory>
#include <vector>

namespace qthost {

// The real devices: Qt Multimedia players and recorder, the default camera. The audio
// session's input availability follows the machine's audio inputs. With microphone files the
// recorders capture those sounds in turn, one per recording and from the first again after the
// last (converted to their format, then silence), on the main run loop's clock instead of a sound
// card, as a browser's fake capture device plays a file. With camera pictures the camera shows them
// instead of the default video input.
class QtMediaDevices final : public media::MediaDevices {
public:
    // Selects the GStreamer media backend unless QT_MEDIA_BACKEND says otherwise. It changes the
    // environment, so call it before the Qt application (or any other thread) starts.
    static void chooseBackend();
    // Installs the devices as `media::MediaDevices::current()`, choosing the backend if that was not
    // done. Call once the Qt application exists, before any media object is made.
    static std::shared_ptr<QtMediaDevices> install();

    QtMediaDevices();

    std::shared_ptr<media::AudioPlayer> makeAudioPlayer(const std::string& path, std::string* error = nullptr) override;
    std::shared_ptr<media::AudioRecorder> makeAudioRecorder(const std::string& path,
                                                            const media::RecorderSettings& settings,
                                                            std::string* error = nullptr) override;
    std::shared_ptr<media::MoviePlayer> makeMoviePlayer(const std::string& url) override;
    std::shared_ptr<media::Camera> camera() override;
    void playMessageSound() override;
    void vibrate() override {}  // a desktop has no vibration motor

    /// What later recorders capture, the next sound for each; none goes back to the sound card.
    void useMicrophoneFiles(std::vector<media::PcmAudio> sounds);
    /// The camera becomes one that shows these pictures (or, already one, shows them from its next frame on).
    void useCameraPictures(PictureCamera::Pictures pictures);

private:
    void updateInputs();

    QMediaDevices watcher_;
    std::shared_ptr<media::Camera> camera_;
    std::vector<media::PcmAudio> microphoneFiles_;
    std::size_t nextMicrophoneFile_ = 0;
};

} // namespace qthost
