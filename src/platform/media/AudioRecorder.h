#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioRecorderDelegate.h"
#include "platform/media/InterruptionFollower.h"
#include "platform/media/LevelMeter.h"
#include "platform/media/RecorderSettings.h"

#include <memory>
#include <string>

namespace media {

/// Records into a WAV file at its path. Made by `MediaDevices::makeAudioRecorder`. Main
/// thread only; delegate calls arrive on the main run loop, never inside the call that
/// caused them. The file is written when recording ends.
class AudioRecorder : public std::enable_shared_from_this<AudioRecorder> {
public:
    virtual ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    const std::string& path() const { return path_; }
    const RecorderSettings& settings() const { return settings_; }
    void setDelegate(std::weak_ptr<AudioRecorderDelegate> delegate) { delegate_ = std::move(delegate); }

    /// Opens the input; false when there is none.
    virtual bool prepareToRecord() = 0;
    /// Starts or resumes recording; false when the input cannot be opened.
    bool record();
    /// Records for `seconds` of the run loop's clock, then stops by itself.
    bool recordForDuration(double seconds);
    void pause();
    /// Ends the recording, writes the file and tells the delegate. Nothing when idle.
    void stop();
    bool isRecording() const { return state_ == State::Recording; }
    /// Seconds recorded so far in this recording.
    virtual double currentTime() const = 0;
    /// Removes the file (stopping first); false when it cannot be removed.
    bool deleteRecording();

    bool isMeteringEnabled() const { return metering_; }
    void setMeteringEnabled(bool on) { metering_ = on; }
    /// Takes the levels since the previous update; needs metering on.
    void updateMeters();
    /// Decibels of full scale, -160 (silence) to 0.
    float peakPower(int channel) const { return meter_.peakPower(channel); }
    float averagePower(int channel) const { return meter_.averagePower(channel); }

protected:
    AudioRecorder(std::string path, RecorderSettings settings);

    virtual bool startCapture() = 0;
    virtual void pauseCapture() = 0;
    /// Ends capturing and writes the file; false when it could not be written.
    virtual bool finishCapture() = 0;
    /// Lets an implementation feed the meter with what was captured up to now.
    virtual void captureForMeters() {}
    LevelMeter& meter() { return meter_; }
    /// For implementations whose device failed: stops and reports it.
    void failWhileRecording();

private:
    enum class State { Idle, Recording, Paused };

    void finish(bool successfully, bool encodeError);
    void cancelTimedStop();
    void relayInterruption(bool began);

    std::string path_;
    RecorderSettings settings_;
    std::weak_ptr<AudioRecorderDelegate> delegate_;
    State state_ = State::Idle;
    bool metering_;
    LevelMeter meter_;
    std::weak_ptr<fnd::RunLoop> timedStopLoop_;
    fnd::RunLoop::TaskId timedStop_ = 0;
    InterruptionFollower interruptions_;
};

} // namespace media
