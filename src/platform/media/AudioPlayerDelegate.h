#pragma once

#include <string>

namespace media {

class AudioPlayer;

/// Events of an `AudioPlayer`, on the main run loop. All optional.
class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    /// The sound (with its loops) played to its end; also at volume 0.
    virtual void audioPlayerDidFinishPlaying(AudioPlayer& /*player*/, bool /*successfully*/) {}
    /// The file could not be decoded while playing; the player has stopped.
    virtual void audioPlayerDecodeErrorDidOccur(AudioPlayer& /*player*/, const std::string& /*error*/) {}
    /// An interruption paused the player.
    virtual void audioPlayerBeginInterruption(AudioPlayer& /*player*/) {}
    virtual void audioPlayerEndInterruption(AudioPlayer& /*player*/) {}
};

} // namespace media
