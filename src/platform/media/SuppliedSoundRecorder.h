#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/PcmAudio.h"

namespace media {

/// A recorder whose microphone is a supplied sound: time passes on the run loop's clock, the
/// meters follow the supplied samples, and the file written holds the supplied sound (in the
/// recorder's format) for as long as recording lasted, then silence. The host records with it when a
/// flow supplies the microphone's sounds, tests through their fake devices; `available` false makes it
/// behave as a machine without an input.
class SuppliedSoundRecorder final : public AudioRecorder {
public:
    SuppliedSoundRecorder(std::string path, RecorderSettings settings, const PcmAudio& source, bool available,
                          std::shared_ptr<fnd::RunLoop> loop);
    ~SuppliedSoundRecorder() override;

    bool prepareToRecord() override { return available_; }
    double currentTime() const override;

protected:
    bool startCapture() override;
    void pauseCapture() override;
    bool finishCapture() override;
    void captureForMeters() override;

private:
    double now() const;
    std::size_t framesUpTo(double seconds) const;

    PcmAudio source_;
    const bool available_;
    std::weak_ptr<fnd::RunLoop> loop_;
    bool capturing_ = false;
    double recorded_ = 0.0;   // seconds recorded before `startedAt_`
    double startedAt_ = 0.0;  // clock seconds of the last start
    std::size_t metered_ = 0; // source frames already fed to the meter
};

} // namespace media
