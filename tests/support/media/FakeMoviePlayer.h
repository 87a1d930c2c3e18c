#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/media/MoviePlayer.h"

#include <optional>

namespace media {

/// How a fake movie behaves: seconds from `play` to the first picture (none: never ready),
/// its duration, and whether it fails when it would become ready.
struct FakeMovie {
    std::optional<double> readyAfter = 0.5;
    double duration = 10.0;
    bool fails = false;
};

/// A movie player that shows nothing: it becomes ready, plays and ends on the run loop's
/// clock as its `FakeMovie` says. Made by `FakeMediaDevices`.
class FakeMoviePlayer final : public MoviePlayer {
public:
    FakeMoviePlayer(std::string url, FakeMovie movie, std::shared_ptr<fnd::RunLoop> loop);
    ~FakeMoviePlayer() override;

    void prepareToPlay() override {}
    void play() override;
    void pause() override;
    void stop() override;
    PlaybackState playbackState() const override { return state_; }
    int loadState() const override { return loadState_; }
    bool isReadyForDisplay() const override { return ready_; }
    double duration() const override { return ready_ ? movie_.duration : 0.0; }
    double currentTime() const override;

private:
    double now() const;
    void after(double seconds, void (FakeMoviePlayer::*step)());
    void cancel();
    void becomeReady();
    void reachEnd();
    void setState(PlaybackState state);
    void finish(const std::string& error);

    const FakeMovie movie_;
    std::weak_ptr<fnd::RunLoop> loop_;
    PlaybackState state_ = PlaybackState::Stopped;
    int loadState_ = LoadUnknown;
    bool ready_ = false;
    bool loading_ = false;
    double position_ = 0.0;
    double startedAt_ = 0.0;
    fnd::RunLoop::TaskId task_ = 0;
};

} // namespace media
