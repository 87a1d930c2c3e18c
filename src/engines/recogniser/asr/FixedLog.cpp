/*
 * Computes Q9 base-2 logarithms and powers, and Q15 scaling, in integer arithmetic alone. The
 * logarithm and the power handle whole octaves by shifting and look the remainder up in
 * kFixedLogTables, so neither evaluates a polynomial at run time. The scaling needs no table.
 */
#include "engines/recogniser/asr/FixedLog.h"

#include <bit>

#include "engines/recogniser/asr/BitOps.h"

namespace asr {

constexpr FixedLogTables kFixedLogTables = [] {
  FixedLogTables t;
  for (std::size_t i = 0; i < t.mantissa.size(); ++i) {
    t.mantissa[i] = log_mantissa_fit(FixedLogTables::kMantissaStart + static_cast<std::int64_t>(i));
  }
  for (std::size_t f = 0; f < t.fraction.size(); ++f) t.fraction[f] = pow_fraction_fit(static_cast<std::int64_t>(f));
  return t;
}();

std::int16_t log_polyfit(std::int64_t value, int exponent) {
  std::int64_t x = value > 0 ? value : 1;
  // Bring x into [2^30, 2^31): values of 2^31 and above (wide 64-bit sums) are shifted down.
  const int c = 30 - (63 - std::countl_zero(static_cast<std::uint64_t>(x)));
  x = c >= 0 ? x << c : x >> -c;
  const std::int64_t e = kFixedLogTables.mantissa[static_cast<std::size_t>((x >> 16) - FixedLogTables::kMantissaStart)];
  constexpr std::int64_t kOctave = std::int64_t{1} << 25;
  // Each step of c moves the result by 2^25 >> 16 = 512, so doubling a positive value adds exactly
  // one octave.
  return static_cast<std::int16_t>((e * 24103 * 4 - c * kOctave - exponent * kOctave + 31 * kOctave + 32768) >> 16);
}

std::int32_t pow_polyfit(std::int32_t v) {
  if (v <= -513) return 0;
  if (v <= 0) return 1;
  if (v > 15870) return 2147483647;
  const int q = v >> 9;
  const std::int64_t e = kFixedLogTables.fraction[static_cast<std::size_t>(v % 512)];
  // For v = 1024, q is 2 and e about 16384, which shifted down by 12 gives 4. From q = 14 on, the
  // rounding term would need a negative shift count, hence the separate branches.
  if (v < 7168) return static_cast<std::int32_t>((e + (std::int64_t{1} << (13 - q))) >> (14 - q));
  if (v < 7680) return static_cast<std::int32_t>(e >> (14 - q));
  return static_cast<std::int32_t>(e << (q - 14));
}

std::int64_t q15_x(std::uint16_t factor, std::int64_t value) {
  if (value == 0) return 0;
  // Working on the magnitude makes the cut bits round toward zero for both signs.
  const std::int64_t magnitude = value < 0 ? -value : value;
  const int c = shiftsToReach(static_cast<std::uint64_t>(magnitude), 30);
  const std::int64_t h = (magnitude << c) >> 16;
  const std::int64_t result = (std::int64_t{factor} * h * 2) >> c;
  return value < 0 ? -result : result;
}

}  // namespace asr
