/*
 * Acts out playback with a single delayed task on the run loop, which stands for whichever comes
 * first in the current pass: its end or its decode error. Starting and seeking post that task,
 * pausing cancels it, and reaching the end either posts the next pass or reports the finish. The
 * position is computed from the clock when asked for.
 */
#include "support/media/FakeAudioPlayer.h"

#include <algorithm>

namespace media {

FakeAudioPlayer::FakeAudioPlayer(std::string path, double duration, std::optional<double> decodeErrorAt,
                                 std::shared_ptr<fnd::RunLoop> loop)
    : AudioPlayer(std::move(path)), duration_(std::max(0.0, duration)), decodeErrorAt_(decodeErrorAt), loop_(loop)
{
}

FakeAudioPlayer::~FakeAudioPlayer()
{
    cancelScheduled();
}

double FakeAudioPlayer::now() const
{
    auto loop = loop_.lock();
    return loop ? fnd::toSeconds(loop->clock()->monotonicNow().time_since_epoch()) : 0.0;
}

bool FakeAudioPlayer::play()
{
    if (playing_)
        return true;
    if (!loop_.lock())
        return false;
    if (position_ >= duration_)
        position_ = 0.0;
    playing_ = true;
    startedAt_ = now();
    passesLeft_ = numberOfLoops();
    schedule();
    return true;
}

void FakeAudioPlayer::pause()
{
    if (!playing_)
        return;
    // Must be read while `playing_` is still true; afterwards currentTime() would return the old
    // stored position.
    position_ = currentTime();
    playing_ = false;
    cancelScheduled();
}

double FakeAudioPlayer::currentTime() const
{
    if (!playing_)
        return position_;
    return std::min(duration_, position_ + (now() - startedAt_));
}

void FakeAudioPlayer::setCurrentTime(double seconds)
{
    position_ = std::clamp(seconds, 0.0, duration_);
    if (!playing_)
        return;
    // Without a new start time, a seek to 5 after 2 seconds of play would read as 7.
    startedAt_ = now();
    cancelScheduled();
    schedule();
}

void FakeAudioPlayer::schedule()
{
    auto loop = loop_.lock();
    if (!loop)
        return;
    // An error position already passed is skipped. With an error at 2 in a 5 second sound, playing
    // from 1 fails after 1 second, while playing from 3 ends normally after 2.
    const bool failsThisPass = decodeErrorAt_ && *decodeErrorAt_ >= position_ && *decodeErrorAt_ < duration_;
    const double at = failsThisPass ? *decodeErrorAt_ : duration_;
    std::weak_ptr<AudioPlayer> weak = weak_from_this();
    task_ = loop->postAfter(fnd::seconds(at - position_), [weak, failsThisPass] {
        if (auto self = std::static_pointer_cast<FakeAudioPlayer>(weak.lock())) {
            self->task_ = 0;
            failsThisPass ? self->reachDecodeError() : self->reachEnd();
        }
    });
}

void FakeAudioPlayer::cancelScheduled()
{
    fnd::RunLoop::cancelPending(loop_, task_);
}

void FakeAudioPlayer::reachEnd()
{
    position_ = 0.0;
    startedAt_ = now();
    // A count of 2 gives three passes, and a negative one is never counted down, so it repeats
    // until paused. An empty sound is not repeated, as it would post itself again without delay.
    if (passesLeft_ != 0 && duration_ > 0.0) {
        if (passesLeft_ > 0)
            --passesLeft_;
        schedule();
        return;
    }
    playing_ = false;
    notifyFinished(true);
}

void FakeAudioPlayer::reachDecodeError()
{
    position_ = *decodeErrorAt_;
    playing_ = false;
    notifyDecodeError("cannot decode " + path());
}

} // namespace media
