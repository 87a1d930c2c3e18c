#pragma once

#include <cstdint>
#include <vector>

namespace speechfixture {

// Band-limited sample-rate conversion of 16-bit mono audio with a windowed-sinc low-pass filter
// below the lower of the two Nyquist frequencies. Deterministic: the same input gives the same
// output on every run.
class Resampler {
public:
    static std::vector<std::int16_t> convert(const std::vector<std::int16_t>& input, int fromRate, int toRate);
};

}  // namespace speechfixture
