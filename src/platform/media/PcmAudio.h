#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace media {

/// 16-bit linear PCM in memory: interleaved samples of `channels` channels at `sampleRate` Hz.
struct PcmAudio {
    int sampleRate = 8000;
    int channels = 1;
    std::vector<std::int16_t> samples;

    /// Number of sample frames (one sample per channel each).
    std::size_t frameCount() const;
    double duration() const;

    /// One channel, the average of all channels.
    PcmAudio mixedToMono() const;
    /// The same sound at another rate, by band-limited interpolation: going down, everything
    /// above 95% of the new rate's upper frequency limit is filtered out first, so nothing folds
    /// back into the speech band; the level of what is kept stays the same.
    PcmAudio resampled(int rate) const;
    /// The same sound at another rate and channel count (mixed to mono first, then copied
    /// to every channel).
    PcmAudio converted(int rate, int channelCount) const;
    /// `seconds` of silence at the given format.
    static PcmAudio silence(int sampleRate, int channels, double seconds);
};

} // namespace media
