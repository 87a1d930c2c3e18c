#pragma once

#include "platform/media/CameraFrame.h"
#include "platform/media/MoviePlayerDelegate.h"

#include <memory>
#include <string>

namespace media {

/// Plays a movie from an address (a file or a network URL) in its own surface. Made by
/// `MediaDevices::makeMoviePlayer`. Main thread only; delegate calls arrive on the main run loop.
class MoviePlayer : public std::enable_shared_from_this<MoviePlayer> {
public:
    enum class PlaybackState { Stopped = 0, Playing = 1, Paused = 2, Interrupted = 3, SeekingForward = 4, SeekingBackward = 5 };
    /// Bits of the load state.
    enum LoadState : int { LoadUnknown = 0, LoadPlayable = 1, LoadPlaythroughOK = 2, LoadStalled = 4 };

    virtual ~MoviePlayer() = default;
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    const std::string& url() const { return url_; }
    void setDelegate(std::weak_ptr<MoviePlayerDelegate> delegate) { delegate_ = std::move(delegate); }

    virtual void prepareToPlay() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    /// Stops playback; a playing or loading movie finishes (the delegate hears of it).
    virtual void stop() = 0;
    virtual PlaybackState playbackState() const = 0;
    virtual int loadState() const = 0;
    /// True once the first picture can be shown.
    virtual bool isReadyForDisplay() const = 0;
    virtual double duration() const = 0;
    virtual double currentTime() const = 0;
    /// The newest picture of the movie (the camera's picture format), or nullptr before the first one or
    /// when the player shows none. Painted by the host on its frame timer.
    virtual std::shared_ptr<const CameraFrame> currentPicture() const { return nullptr; }

protected:
    explicit MoviePlayer(std::string url) : url_(std::move(url)) {}
    /// For implementations: tell the delegate, keeping the player alive meanwhile.
    template <typename Call>
    void notify(Call call)
    {
        auto self = shared_from_this();
        if (auto delegate = delegate_.lock())
            call(*delegate);
    }

private:
    std::string url_;
    std::weak_ptr<MoviePlayerDelegate> delegate_;
};

} // namespace media
