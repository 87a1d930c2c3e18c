#pragma once

#include <string>

namespace media {

class MoviePlayer;

/// Events of a `MoviePlayer`, on the main run loop. All optional.
class MoviePlayerDelegate {
public:
    virtual ~MoviePlayerDelegate() = default;
    virtual void moviePlayerPlaybackStateDidChange(MoviePlayer& /*player*/) {}
    virtual void moviePlayerLoadStateDidChange(MoviePlayer& /*player*/) {}
    virtual void moviePlayerReadyForDisplayDidChange(MoviePlayer& /*player*/) {}
    /// Playback ended: the end of the movie, an error (`error` not empty) or `stop`.
    virtual void moviePlayerDidFinish(MoviePlayer& /*player*/, const std::string& /*error*/) {}
};

} // namespace media
