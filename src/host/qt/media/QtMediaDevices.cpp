/*
 * Makes the media objects for the machine's real devices, or for supplied sounds and pictures in
 * their place. Supplied input takes effect where objects are handed out: makeAudioRecorder() looks
 * at microphoneFiles_, and camera() returns whatever camera_ holds. The audio session's input flag
 * follows the same choice through updateInputs(). Sound files are played by GstAudioPlayer.
 */
#include "host/qt/media/QtMediaDevices.h"

#include "host/qt/media/GstAudioPlayer.h"
#include "host/qt/media/QtAudioRecorder.h"
#include "host/qt/media/QtCamera.h"
#include "host/qt/media/QtMoviePlayer.h"
#include "platform/media/SuppliedSoundRecorder.h"
#include "platform/media/SoundFile.h"

#include <QApplication>
#include <QtGlobal>

namespace qthost {

namespace {

void setError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

} // namespace

void QtMediaDevices::chooseBackend()
{
    // The ffmpeg backend crashes when the machine has no audio device.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

std::shared_ptr<QtMediaDevices> QtMediaDevices::install()
{
    chooseBackend();
    auto devices = std::make_shared<QtMediaDevices>();
    media::MediaDevices::install(devices);
    return devices;
}

QtMediaDevices::QtMediaDevices()
{
    // The signal reports later changes alone, so the present state is read once here.
    updateInputs();
    QObject::connect(&watcher_, &QMediaDevices::audioInputsChanged, [this] { updateInputs(); });
}

void QtMediaDevices::updateInputs()
{
    // Supplied sounds count as an input, so plugging or unplugging a real one must not change the
    // flag.
    if (!microphoneFiles_.empty())
        return;
    audioSession().hardwareSetInputAvailable(!QMediaDevices::audioInputs().isEmpty());
}

std::shared_ptr<media::AudioPlayer> QtMediaDevices::makeAudioPlayer(const std::string& path, std::string* error)
{
    // A file whose length cannot be probed gets no player; otherwise the length serves as the
    // duration until the pipeline reports its own.
    const auto duration = media::SoundFile::probeDuration(path, error);
    if (!duration)
        return nullptr;
    return std::make_shared<GstAudioPlayer>(path, *duration);
}

std::shared_ptr<media::AudioRecorder> QtMediaDevices::makeAudioRecorder(const std::string& path,
                                                                        const media::RecorderSettings& settings,
                                                                        std::string* error)
{
    if (!settings.isValid()) {
        setError(error, "unsupported recording format");
        return nullptr;
    }
    if (!microphoneFiles_.empty()) {
        // With two sounds, successive recorders get sounds 0, 1, 0, 1; the counter grows and the
        // remainder picks the sound.
        const auto& sound = microphoneFiles_[nextMicrophoneFile_++ % microphoneFiles_.size()];
        return std::make_shared<media::SuppliedSoundRecorder>(path, settings, sound, true, fnd::RunLoop::main());
    }
    return std::make_shared<QtAudioRecorder>(path, settings);
}

void QtMediaDevices::useMicrophoneFiles(std::vector<media::PcmAudio> sounds)
{
    microphoneFiles_ = std::move(sounds);
    nextMicrophoneFile_ = 0;
    // The list is replaced before this point, because updateInputs() does nothing while it still
    // holds sounds.
    if (!microphoneFiles_.empty())
        audioSession().hardwareSetInputAvailable(true);
    else
        updateInputs();
}

void QtMediaDevices::useCameraPictures(PictureCamera::Pictures pictures)
{
    // Keeping the same object lets those who already hold the camera see the new pictures. A
    // QtCamera is replaced instead, and its present holders keep the old one.
    if (auto* shown = dynamic_cast<PictureCamera*>(camera_.get())) return shown->show(std::move(pictures));
    camera_ = std::make_shared<PictureCamera>(std::move(pictures));
}

std::shared_ptr<media::MoviePlayer> QtMediaDevices::makeMoviePlayer(const std::string& url)
{
    return std::make_shared<QtMoviePlayer>(url);
}

std::shared_ptr<media::Camera> QtMediaDevices::camera()
{
    // Made on first request and then shared, so later callers get the same camera.
    if (!camera_)
        camera_ = std::make_shared<QtCamera>();
    return camera_;
}

void QtMediaDevices::playMessageSound()
{
    QApplication::beep();
}

} // namespace qthost
