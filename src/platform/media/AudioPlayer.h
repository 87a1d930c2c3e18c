#pragma once

#include "platform/media/AudioPlayerDelegate.h"
#include "platform/media/InterruptionFollower.h"

#include <memory>
#include <string>

namespace media {

/// Plays one sound file. Made by `MediaDevices::makeAudioPlayer`, which refuses files it
/// cannot open. Main thread only; delegate calls arrive on the main run loop, never inside
/// the call that caused them. A player paused by an audio-session interruption tells its
/// delegate; it does not resume by itself.
class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    virtual ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    const std::string& path() const { return path_; }

    void setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
    /// The caller's own label for the sound (e.g. what its end leads to).
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    /// Extra passes after the first; negative repeats until stopped.
    int numberOfLoops() const { return loops_; }
    void setNumberOfLoops(int loops) { loops_ = loops; }
    /// 0 to 1 (clamped). A sound at volume 0 still plays to its end.
    float volume() const { return volume_; }
    void setVolume(float volume);

    virtual bool prepareToPlay() = 0;
    /// Starts or resumes; false when the player cannot play.
    virtual bool play() = 0;
    virtual void pause() = 0;
    /// Stops playing; the position stays where it was.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    /// Seconds; 0 while unknown.
    virtual double duration() const = 0;
    virtual double currentTime() const = 0;
    /// Moves the position (clamped to the sound), playing or not.
    virtual void setCurrentTime(double seconds) = 0;

protected:
    explicit AudioPlayer(std::string path);

    /// For implementations, on the main thread: tell the delegate.
    void notifyFinished(bool successfully);
    void notifyDecodeError(const std::string& error);
    virtual void volumeDidChange() {}

private:
    void relayInterruption(bool began);

    std::string path_;
    std::weak_ptr<AudioPlayerDelegate> delegate_;
    int tag_ = 0;
    int loops_ = 0;
    float volume_ = 1.0f;
    InterruptionFollower interruptions_;
};

} // namespace media
