/*
 * Builds the sine tones the media tests encode and runs shell commands with their output hidden.
 */
#include "MediaTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace media::test {

PcmAudio tone(int rate, int channels, double seconds, double hz, double amplitude)
{
    PcmAudio audio{rate, channels, {}};
    // Rounded, not truncated, so a product just under a whole number loses no frame.
    const auto frames = std::size_t(std::lround(seconds * rate));
    for (std::size_t f = 0; f < frames; ++f) {
        const double v = amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * double(f) / rate);
        for (int c = 0; c < channels; ++c)
            audio.samples.push_back(std::int16_t(std::lround(v)));
    }
    return audio;
}

bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace media::test
