#pragma once

#include "platform/media/PcmAudio.h"

#include <filesystem>
#include <string>

namespace media {

/// Encodes speech to AMR-NB in the single-channel storage format ("#!AMR\n" followed by
/// frames) with opencore-amr: 160-sample frames of 8000 Hz mono, 12.2 kbit/s by default, no
/// discontinuous transmission. Other input formats are mixed to mono and resampled to
/// 8000 Hz first; a last partial frame is dropped.
class AmrEncoder {
public:
    /// opencore-amr's modes, 0 (4.75 kbit/s) to 7 (12.2 kbit/s).
    static constexpr int kMode122 = 7;
    static constexpr int kFrameSamples = 160;
    static constexpr int kSampleRate = 8000;
    static constexpr const char* kHeader = "#!AMR\n";

    explicit AmrEncoder(int mode = kMode122);

    /// The AMR file's bytes. Throws MediaError when the audio holds no whole frame.
    std::string encode(const PcmAudio& audio) const;
    /// Reads a WAV file and writes the AMR file atomically. Throws MediaError.
    void encodeFile(const std::filesystem::path& wavPath, const std::filesystem::path& amrPath) const;

private:
    int mode_;
};

} // namespace media
