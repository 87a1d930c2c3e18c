#pragma once

#include "platform/media/AudioRecorder.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <memory>
#include <vector>

namespace qthost {

// Records from the default input through QAudioSource into memory and writes a 16-bit PCM
// WAV file when recording ends. With no input device, or one that cannot open, recording
// is refused cleanly (`record()` is false); a device lost while recording finishes the
// recording unsuccessfully.
class QtAudioRecorder final : public media::AudioRecorder {
public:
    QtAudioRecorder(std::string path, media::RecorderSettings settings);
    ~QtAudioRecorder() override;

    bool prepareToRecord() override;
    double currentTime() const override;

protected:
    bool startCapture() override;
    void pauseCapture() override;
    bool finishCapture() override;
    void captureForMeters() override { readAvailable(); }

private:
    QAudioFormat format() const;
    void readAvailable();
    void closeSource();

    QAudioDevice device_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* input_ = nullptr;
    std::vector<std::int16_t> samples_;
};

} // namespace qthost
