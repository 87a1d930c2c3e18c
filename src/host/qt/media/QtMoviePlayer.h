#pragma once

#include "platform/media/MoviePlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoSink>

#include <mutex>

namespace qthost {

// A movie (file or network address) played by Qt Multimedia into a video sink. It is ready
// for display once the first picture has arrived; the newest picture is kept for the painter.
class QtMoviePlayer final : public media::MoviePlayer {
public:
    explicit QtMoviePlayer(const std::string& url);
    ~QtMoviePlayer() override;

    void prepareToPlay() override;
    void play() override;
    void pause() override;
    void stop() override;
    PlaybackState playbackState() const override;
    int loadState() const override { return loadState_; }
    bool isReadyForDisplay() const override { return ready_; }
    double duration() const override { return double(player_.duration()) / 1000.0; }
    double currentTime() const override { return double(player_.position()) / 1000.0; }
    std::shared_ptr<const media::CameraFrame> currentPicture() const override;

private:
    void connectSignals();
    void onStatus(QMediaPlayer::MediaStatus status);
    void onFirstPicture();
    void finishLater(std::string error);
    std::shared_ptr<QtMoviePlayer> self();

    QMediaPlayer player_;
    QAudioOutput output_;
    QVideoSink sink_;
    // Written on the sink's thread, read on the main thread.
    mutable std::mutex pictureMutex_;
    std::shared_ptr<const media::CameraFrame> picture_;
    int loadState_ = LoadUnknown;
    bool ready_ = false;
    bool prepared_ = false;
    bool finished_ = false;
};

} // namespace qthost
