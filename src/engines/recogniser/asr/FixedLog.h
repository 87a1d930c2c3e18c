// Base-2 logarithm and power in Q9 (512 = one octave) and the Q15 scaling
// used by the front end, the speech detector and the channel adaptation.
#pragma once

#include <array>
#include <cstdint>

#include "engines/recogniser/asr/FrontEndTables.h"

namespace asr {

// The polynomial of log_polyfit for the top sixteen bits h (2^14 <= h < 2^15) of a value
// brought into [2^30, 2^31), by Horner's rule.
constexpr std::int16_t log_mantissa_fit(std::int64_t h) {
  std::int64_t e = kCoefLogPoly[0];
  for (std::size_t i = 1; i < kCoefLogPoly.size(); ++i)
    e = static_cast<std::int16_t>((e * h * 2 + kCoefLogPoly[i] * 65536 + 32768) >> 16);
  return static_cast<std::int16_t>(e);
}

// The polynomial of pow_polyfit for the fraction f (0 <= f < 512) of a Q9 value: 2^(f/512) in Q14.
constexpr std::int32_t pow_fraction_fit(std::int64_t f) {
  std::int64_t e = kCoefPowPoly[0];
  for (std::size_t i = 1; i < kCoefPowPoly.size(); ++i) e = kCoefPowPoly[i] + ((e * f + 256) >> 9);
  return static_cast<std::int32_t>(e);
}

// Every value of the two fits, made when the program is compiled; log_polyfit and pow_polyfit
// look them up.
struct FixedLogTables {
  static constexpr std::int64_t kMantissaStart = 1 << 14;
  std::array<std::int16_t, kMantissaStart> mantissa{};  // log_mantissa_fit(kMantissaStart + i)
  std::array<std::int32_t, 512> fraction{};              // pow_fraction_fit(i)
};
extern const FixedLogTables kFixedLogTables;

// 512 * log2(value * 2^-exponent), kept to 16 bits. Values <= 0 count as 1.
std::int16_t log_polyfit(std::int64_t value, int exponent);

// 2^(v / 512) for a Q9 value: 0 for v <= -513, 1 for -512..0, 2^31 - 1 above 15870.
std::int32_t pow_polyfit(std::int32_t v);

// factor * value / 32768 with value cut to 16 significant bits; factor is an
// unsigned Q15 value (32768 = 1), |value| below 2^31.
std::int64_t q15_x(std::uint16_t factor, std::int64_t value);

}  // namespace asr
