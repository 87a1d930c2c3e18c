#pragma once

#include "platform/media/AudioPlayer.h"

#include <memory>
#include <string>

typedef struct _GstElement GstElement;

namespace qthost {

// A sound file played by a GStreamer playbin (WAV and MP3). Its bus is read on the streaming
// threads only to post each message's meaning to the main run loop; nothing else runs there.
// Without a sound device GStreamer still plays to the end in real time; a file it cannot
// decode ends in a decode error through the delegate.
class GstAudioPlayer final : public media::AudioPlayer {
public:
    // `knownDuration`: seconds read from the file's header, or 0 until the pipeline reports it.
    GstAudioPlayer(const std::string& path, double knownDuration);
    ~GstAudioPlayer() override;

    bool prepareToPlay() override;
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
    struct BusLink;
    enum class Event { Prerolled, Ended, Failed };

    bool start();
    void setPaused();
    void seekTo(double seconds);
    void handle(Event event, const std::string& error);
    void readDuration();
    void reachEnd();

    GstElement* pipeline_ = nullptr;
    std::unique_ptr<BusLink> link_;
    double duration_;
    double position_ = 0; // the last position asked for: the answer while the pipeline cannot give one
    bool seekPending_ = false;
    bool prerolled_ = false;
    bool failed_ = false;
    bool playing_ = false;
    int passesLeft_ = 0;
};

} // namespace qthost
