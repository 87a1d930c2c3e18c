#pragma once

#include "platform/media/PcmAudio.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace media {

/// Encodes 16-bit PCM to mono MP3 with LAME. Input of any rate and channel count is mixed
/// to one channel and resampled by LAME to the output rate.
class Mp3Encoder {
public:
    struct Settings {
        int sampleRate = 8000;        // output rate in Hz
        bool variableBitRate = true;  // LAME's default VBR mode
        int bitRateKbps = 128;        // constant bit rate, or the nominal rate with VBR
        /// Sample frames at the start of the input that are left out of the MP3.
        std::size_t skipFrames = 0;
    };

    /// Practice recordings: 8000 Hz mono, variable bit rate.
    static Settings practiceSettings();
    /// Test answers: 44100 Hz mono, variable bit rate around 128 kbit/s.
    static Settings testAnswerSettings();

    explicit Mp3Encoder(Settings settings = practiceSettings());

    /// The MP3 bytes of `audio`. Throws MediaError when LAME refuses the settings.
    std::string encode(const PcmAudio& audio) const;
    /// Reads a WAV file and writes the MP3 atomically. Throws MediaError.
    void encodeFile(const std::filesystem::path& wavPath, const std::filesystem::path& mp3Path) const;

    const Settings& settings() const { return settings_; }

private:
    Settings settings_;
};

} // namespace media
