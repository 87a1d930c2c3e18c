#pragma once

namespace media {

class AudioRecorder;

/// Events of an `AudioRecorder`, on the main run loop. All optional.
class AudioRecorderDelegate {
public:
    virtual ~AudioRecorderDelegate() = default;
    /// Recording ended (stop or the end of a timed recording); `successfully` says whether
    /// the file was written.
    virtual void audioRecorderDidFinishRecording(AudioRecorder& /*recorder*/, bool /*successfully*/) {}
    /// The device failed while recording; the recorder has stopped and finishes unsuccessfully.
    virtual void audioRecorderEncodeErrorDidOccur(AudioRecorder& /*recorder*/) {}
    /// An interruption paused the recorder.
    virtual void audioRecorderBeginInterruption(AudioRecorder& /*recorder*/) {}
    virtual void audioRecorderEndInterruption(AudioRecorder& /*recorder*/) {}
};

} // namespace media
