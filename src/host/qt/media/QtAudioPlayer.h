#pragma once

#include "platform/media/AudioPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace qthost {

// A sound file played by Qt Multimedia (the GStreamer backend: WAV and MP3). Without a
// sound device GStreamer still plays to the end; a file it cannot decode ends in a decode
// error through the delegate.
class QtAudioPlayer final : public media::AudioPlayer {
public:
    // `knownDuration`: seconds read from the file's header, or 0 until the backend reports it.
    QtAudioPlayer(const std::string& path, double knownDuration);
    ~QtAudioPlayer() override;

    bool prepareToPlay() override { return true; }
    bool play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override { return playing_; }
    double duration() const override { return duration_; }
    double currentTime() const override;
    void setCurrentTime(double seconds) override;

protected:
    void volumeDidChange() override;

private:
    void connectSignals();
    void reachEnd();
    void fail(const QString& error);

    QMediaPlayer player_;
    QAudioOutput output_;
    double duration_;
    bool playing_ = false;
    int passesLeft_ = 0;
};

} // namespace qthost
