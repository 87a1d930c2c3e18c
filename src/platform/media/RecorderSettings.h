#pragma once

namespace media {

/// What an `AudioRecorder` writes: a 16-bit linear PCM WAV file.
struct RecorderSettings {
    int sampleRate = 8000;
    int channels = 1;
    bool meteringEnabled = false;

    /// 8000 Hz mono: what the speech engines and the AMR encoder take.
    static RecorderSettings speech() { return {}; }
    /// 44100 Hz: test answers that become MP3.
    static RecorderSettings highQuality(int channels = 1) { return {44100, channels, false}; }
    bool isValid() const { return sampleRate >= 8000 && sampleRate <= 48000 && channels >= 1 && channels <= 2; }
};

} // namespace media
