#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioPlayer.h"

#include <optional>

namespace media {

/// A player that plays nothing audible: time passes on the run loop's clock, the sound ends
/// after its duration (times its loops) and, when asked to, fails with a decode error at a
/// given position. Made by `FakeMediaDevices`.
class FakeAudioPlayer final : public AudioPlayer {
public:
    FakeAudioPlayer(std::string path, double duration, std::optional<double> decodeErrorAt,
                    std::shared_ptr<fnd::RunLoop> loop);
    ~FakeAudioPlayer() override;

    bool prepareToPlay() override { return true; }
    bool play() override;
    void pause() override;
    void stop() override { pause(); }
    bool isPlaying() const override { return playing_; }
    double duration() const override { return duration_; }
    double currentTime() const override;
    void setCurrentTime(double seconds) override;

private:
    double now() const;
    void schedule();
    void cancelScheduled();
    void reachEnd();
    void reachDecodeError();

    const double duration_;
    const std::optional<double> decodeErrorAt_;
    std::weak_ptr<fnd::RunLoop> loop_;
    bool playing_ = false;
    double position_ = 0.0;   // position at `startedAt_` (or now, when paused)
    double startedAt_ = 0.0;  // clock seconds when play last started
    int passesLeft_ = 0;      // loops still to play after the current pass
    fnd::RunLoop::TaskId task_ = 0;
};

} // namespace media
