#pragma once

#include <cstddef>
#include <cstdint>

namespace media {

/// What the header of a PCM WAV file says, checked against the file's length.
struct WavInfo {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 16;
    bool floatSamples = false;
    /// Byte offset and length of the sample data (whole frames only).
    std::uint64_t dataOffset = 0;
    std::uint64_t dataBytes = 0;

    std::size_t frameCount() const;
    double duration() const;
};

} // namespace media
