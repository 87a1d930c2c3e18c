/*
 * Provides the integer kernels for adding scores in the log domain, dividing and taking square
 * roots. The log-add chains the others: the score difference goes through the exponential, then
 * through ln(1 + x), and is added to the larger score. The exponential for positive arguments is
 * the reciprocal of the negative one. No function keeps state between calls.
 */
#include "engines/recogniser/asr/FixedPointMath.h"

#include "engines/recogniser/asr/BitOps.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace asr {
namespace {

constexpr std::array<std::int32_t, 5> kExpPoly = {158, 909, 3936, 11357, 16384};   // Q14
constexpr std::array<std::int32_t, 5> kLogPoly = {-1801, 7104, -15220, 32623, 4};  // Q15
constexpr std::int32_t kLog2E = 23637;                                              // Q14
constexpr std::int32_t kLn2 = 22713;                                                // Q15

// Shifts |v| left until it reaches 2^30; returns the shift count.
int normaliseTo30(std::int64_t& v) {
  const int shifts = shiftsToReach(static_cast<std::uint64_t>(v), 30);
  v <<= shifts;
  return shifts;
}

}  // namespace

// Splits -x log2 e into whole octaves n, applied as a shift, and a remainder r for the polynomial.
// For x = -64 and q = 6, n = 1, r = 14506 and the result is 12055, or e^-1 in Q15.
std::uint16_t hlr_expn(std::int16_t x, int q) {
  const std::int64_t m = -(std::int64_t{kLog2E} * x);  // |x log2 e| in Q(q + 14)
  const std::int64_t n = m >> (q + 14);
  if (n >= 16) return 0;
  std::int64_t p = 32768 >> n;
  std::int64_t r = m - (n << (q + 14));
  r = q > 1 ? (r + (std::int64_t{1} << (q - 2))) >> (q - 1) : r << (1 - q);
  // Centres the remainder: above one half, another octave is taken off p, so the polynomial only
  // sees exponents within half an octave of zero.
  if (r > 16383) {
    p >>= 1;
    r -= 32768;
  }
  const std::int64_t f = -r;
  std::int64_t s = kExpPoly[0];
  for (std::size_t i = 1; i < kExpPoly.size(); ++i) s = (kExpPoly[i] * 32768 + s * f + 16384) >> 15;
  return static_cast<std::uint16_t>((p * s + 8192) >> 14);
}

std::int16_t hlr_log_one(std::uint16_t x) {
  if (x >= 32768) return static_cast<std::int16_t>(kLn2);
  std::int64_t s = kLogPoly[0];
  for (std::size_t i = 1; i < kLogPoly.size(); ++i) s = (kLogPoly[i] * 32768 + s * x + 16384) >> 15;
  return static_cast<std::int16_t>(s);
}

std::uint16_t hlr_expn_q(std::int16_t x, int q, int& exponent) {
  exponent = 15;
  if (x == 0) return 32768;
  if (x < 0) return hlr_expn(x, q);
  const std::uint16_t y = hlr_expn(static_cast<std::int16_t>(-x), q);
  if (y == 0) {
    exponent = 0;
    return 32768;
  }
  // The reciprocal of a Q15 value in Q15, halved until it fits. With y = 12055, 89070 becomes
  // 22267 in Q13, about 2.718.
  std::int64_t f = (std::int64_t{1} << 30) / y;
  while (f > 32768) {
    f >>= 1;
    --exponent;
  }
  return static_cast<std::uint16_t>(std::min<std::int64_t>(f, 32767));
}

std::int16_t hlr_logsum(std::int16_t a, std::int16_t b) {
  const std::int32_t x = a >= b ? a : b;
  const std::int32_t y = a >= b ? b : a;
  // Beyond a difference of 7.0 the smaller score is dropped; this also keeps y - x within 16 bits
  // for the cast below.
  if (y - x < -448) return static_cast<std::int16_t>(x);
  const std::int32_t l = hlr_log_one(hlr_expn(static_cast<std::int16_t>(y - x), 6));
  return static_cast<std::int16_t>(std::min<std::int32_t>((l + x * 512 + 256) >> 9, 32767));
}

std::int32_t div32_32(std::int32_t a, std::int32_t b) {
  if (a == 0) return 0;
  std::int64_t na = std::llabs(a);
  std::int64_t nb = b == 0 ? 1 : std::llabs(b);
  const int c = normaliseTo30(na);
  const int n = normaliseTo30(nb);
  // Dropping 9 bits of the divisor puts the quotient in Q9: 3 / 2 gives 768. The next line undoes
  // the unequal normalising shifts.
  std::int64_t q = na / (nb >> 9);
  q = c - n >= 0 ? q >> (c - n) : q << (n - c);
  if (a < 0) q = -q;
  if (b < 0) q = -q;
  return static_cast<std::int32_t>(q);
}

std::int32_t fx_sqrt(std::int32_t a) {
  if (a <= 0) return 0;
  if (a < 2) return a;
  std::int64_t g = a >> 1;
  for (;;) {
    const std::int64_t next = (g + a / g) >> 1;
    // A tolerance of one is needed to stop: for a = 3 the steps alternate between 1 and 2 for
    // ever.
    if (std::llabs(g - next) <= 1) return static_cast<std::int32_t>(next);
    g = next;
  }
}

}  // namespace asr
