/*
 * Keeps the state of a recording (idle, recording or paused) and leaves the capturing to a
 * subclass through its virtual calls. Both ways to end, a stop and a device failure, go through
 * `finish`, which turns the state idle, drops the timed stop and posts the delegate call to the
 * main run loop. A timed recording is an ordinary one plus a delayed `stop`.
 */
#include "platform/media/AudioRecorder.h"

#include <filesystem>

namespace media {

AudioRecorder::AudioRecorder(std::string path, RecorderSettings settings)
    : path_(std::move(path)), settings_(settings), metering_(settings.meteringEnabled), meter_(settings.channels),
      interruptions_([this] { return state_ == State::Recording; }, [this](bool began) { relayInterruption(began); })
{
}

AudioRecorder::~AudioRecorder() { cancelTimedStop(); }

bool AudioRecorder::record()
{
    if (state_ == State::Recording)
        return true;
    // A resumed recording keeps its levels; the meter restarts only from idle.
    if (state_ == State::Idle)
        meter_.reset();
    if (!startCapture())
        return false;
    state_ = State::Recording;
    return true;
}

bool AudioRecorder::recordForDuration(double seconds)
{
    if (!record())
        return false;
    // An earlier timer would otherwise cut this recording short. Pausing does not cancel the
    // timer, so a paused recording still ends on time.
    cancelTimedStop();
    auto loop = fnd::RunLoop::main();
    std::weak_ptr<AudioRecorder> weak = weak_from_this();
    timedStopLoop_ = loop;
    timedStop_ = loop->postAfter(fnd::seconds(seconds), [weak] {
        if (auto self = weak.lock()) {
            // The task is already running, so `stop` must find nothing to cancel.
            self->timedStop_ = 0;
            self->stop();
        }
    });
    return true;
}

void AudioRecorder::pause()
{
    if (state_ != State::Recording)
        return;
    pauseCapture();
    state_ = State::Paused;
}

void AudioRecorder::stop()
{
    if (state_ == State::Idle)
        return;
    finish(finishCapture(), false);
}

void AudioRecorder::failWhileRecording()
{
    if (state_ == State::Idle)
        return;
    finishCapture();
    finish(false, true);
}

bool AudioRecorder::deleteRecording()
{
    stop();
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    // A file that was not there leaves `ec` clear and counts as removed.
    return !ec;
}

void AudioRecorder::updateMeters()
{
    if (!metering_)
        return;
    if (state_ == State::Recording)
        captureForMeters();
    meter_.update();
}

void AudioRecorder::finish(bool successfully, bool encodeError)
{
    state_ = State::Idle;
    cancelTimedStop();
    std::weak_ptr<AudioRecorder> weak = weak_from_this();
    fnd::RunLoop::main()->post([weak, successfully, encodeError] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->delegate_.lock()) {
            if (encodeError)
                delegate->audioRecorderEncodeErrorDidOccur(*self);
            delegate->audioRecorderDidFinishRecording(*self, successfully);
        }
    });
}

void AudioRecorder::cancelTimedStop()
{
    fnd::RunLoop::cancelPending(timedStopLoop_, timedStop_);
}

void AudioRecorder::relayInterruption(bool began)
{
    // Keeps the recorder alive if the delegate drops its last reference during the call. Nothing
    // resumes by itself when the interruption ends.
    auto self = shared_from_this();
    if (began)
        pause();
    if (auto delegate = delegate_.lock()) {
        if (began)
            delegate->audioRecorderBeginInterruption(*this);
        else
            delegate->audioRecorderEndInterruption(*this);
    }
}

} // namespace media
