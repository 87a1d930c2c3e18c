/*
 * Acts out a movie's loading, playing and ending as delayed steps on the run loop, with at most
 * one step pending. The first play() only begins loading; when that succeeds, the delegate is told
 * and play() is called again to start the clock. The end of the movie, a failed load and stop()
 * all report through finish().
 */
#include "support/media/FakeMoviePlayer.h"

#include <algorithm>

namespace media {

FakeMoviePlayer::FakeMoviePlayer(std::string url, FakeMovie movie, std::shared_ptr<fnd::RunLoop> loop)
    : MoviePlayer(std::move(url)), movie_(movie), loop_(loop)
{
}

FakeMoviePlayer::~FakeMoviePlayer()
{
    cancel();
}

double FakeMoviePlayer::now() const
{
    auto loop = loop_.lock();
    return loop ? fnd::toSeconds(loop->clock()->monotonicNow().time_since_epoch()) : 0.0;
}

double FakeMoviePlayer::currentTime() const
{
    if (state_ != PlaybackState::Playing)
        return position_;
    return std::min(movie_.duration, position_ + now() - startedAt_);
}

void FakeMoviePlayer::play()
{
    if (state_ == PlaybackState::Playing || loading_)
        return;
    if (!ready_) {
        loading_ = true;
        // Without a ready time no step is posted, and the movie stays loading until stop().
        if (movie_.readyAfter)
            after(*movie_.readyAfter, &FakeMoviePlayer::becomeReady);
        return;
    }
    startedAt_ = now();
    // Posted before the delegate hears of the new state, so that a pause() or stop() made from
    // that callback finds the step and cancels it.
    after(movie_.duration - position_, &FakeMoviePlayer::reachEnd);
    setState(PlaybackState::Playing);
}

void FakeMoviePlayer::pause()
{
    if (state_ != PlaybackState::Playing)
        return;
    position_ = currentTime();
    cancel();
    setState(PlaybackState::Paused);
}

void FakeMoviePlayer::stop()
{
    // While loading the state is still Stopped, so that alone does not mean there is nothing to
    // stop.
    if (state_ == PlaybackState::Stopped && !loading_)
        return;
    cancel();
    loading_ = false;
    position_ = 0.0;
    setState(PlaybackState::Stopped);
    if (auto loop = loop_.lock()) {
        std::weak_ptr<MoviePlayer> weak = weak_from_this();
        // The finish is reported from a later task, after stop() has returned, and is dropped if
        // the player is gone by then.
        loop->post([weak] {
            if (auto self = std::static_pointer_cast<FakeMoviePlayer>(weak.lock()))
                self->finish({});
        });
    }
}

void FakeMoviePlayer::after(double seconds, void (FakeMoviePlayer::*step)())
{
    cancel();
    auto loop = loop_.lock();
    if (!loop)
        return;
    std::weak_ptr<MoviePlayer> weak = weak_from_this();
    task_ = loop->postAfter(fnd::seconds(std::max(0.0, seconds)), [weak, step] {
        if (auto self = std::static_pointer_cast<FakeMoviePlayer>(weak.lock())) {
            self->task_ = 0;
            ((*self).*step)();
        }
    });
}

void FakeMoviePlayer::cancel()
{
    fnd::RunLoop::cancelPending(loop_, task_);
}

void FakeMoviePlayer::becomeReady()
{
    loading_ = false;
    // `ready_` stays false after a failure, so another play() loads again.
    if (movie_.fails) {
        finish("cannot load " + url());
        return;
    }
    ready_ = true;
    loadState_ = LoadPlayable | LoadPlaythroughOK;
    notify([this](MoviePlayerDelegate& d) { d.moviePlayerLoadStateDidChange(*this); });
    notify([this](MoviePlayerDelegate& d) { d.moviePlayerReadyForDisplayDidChange(*this); });
    // Does nothing if the delegate already started playback in one of the two callbacks above.
    play();
}

void FakeMoviePlayer::reachEnd()
{
    position_ = movie_.duration;
    setState(PlaybackState::Stopped);
    finish({});
}

void FakeMoviePlayer::setState(PlaybackState state)
{
    // The delegate hears real changes only; stopping during loading, for example, reports a finish
    // but no state change.
    if (state == state_)
        return;
    state_ = state;
    notify([this](MoviePlayerDelegate& d) { d.moviePlayerPlaybackStateDidChange(*this); });
}

void FakeMoviePlayer::finish(const std::string& error)
{
    notify([this, &error](MoviePlayerDelegate& d) { d.moviePlayerDidFinish(*this, error); });
}

} // namespace media
