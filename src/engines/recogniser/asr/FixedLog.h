// Base-2 logarithm and power in Q9 (512 = one octave) and the Q15 scaling
// used by the front end, the speech detector and the channel adaptation.
#pragma once

#include <cstdint>

namespace asr {

// 512 * log2(value * 2^-exponent), kept to 16 bits. Values <= 0 count as 1.
std::int16_t log_polyfit(std::int64_t value, int exponent);

// 2^(v / 512) for a Q9 value: 0 for v <= -513, 1 for -512..0, 2^31 - 1 above 15870.
std::int32_t pow_polyfit(std::int32_t v);

// factor * value / 32768 with value cut to 16 significant bits; factor is an
// unsigned Q15 value (32768 = 1), |value| below 2^31.
std::int64_t q15_x(std::uint16_t factor, std::int64_t value);

}  // namespace asr
