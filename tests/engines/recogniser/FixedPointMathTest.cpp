/*
 * Checks the integer exponential, logarithms, division and square root against fixed golden values
 * and against double arithmetic. Fractions are scaled by 32768, the log-sum works in units of
 * 1/64, and the division returns its quotient times 512. The golden cases pin down rounding,
 * saturation and zero or negative input, which the tolerances of the sweeps would let pass.
 */
#include "engines/recogniser/asr/FixedPointMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace asr {
namespace fixed_point_math_test {

TEST(FixedPointMath, ExponentialGoldenValues) {
  for (int q = 0; q <= 14; ++q) EXPECT_EQ(hlr_expn(0, q), 32768) << "q=" << q;
  // -64 with 6 fraction bits is -1, and 32768 / e is 12054.6.
  EXPECT_EQ(hlr_expn(-64, 6), 12055);
  // -x log2 e reaching 16 gives 0: x = -11.1 in Q6.
  EXPECT_EQ(hlr_expn(-710, 6), 0);
}

TEST(FixedPointMath, ExponentialTracksDoubleReference) {
  for (int q : {6, 10, 12}) {
    // For q = 12, -10 would be -40960, so the second bound stops the sweep at the 16-bit limit.
    for (int x = 0; x >= -(10 << q) && x >= -32768; x -= (1 << q) / 8 + 1) {
      const double expected = std::exp(x / double(1 << q)) * 32768.0;
      EXPECT_NEAR(hlr_expn(static_cast<std::int16_t>(x), q), expected, 2.0 + expected * 2e-4)
          << "x=" << x << " q=" << q;
    }
  }
}

TEST(FixedPointMath, LogOneGoldenValuesAndReference) {
  EXPECT_EQ(hlr_log_one(32768), 22713);
  EXPECT_EQ(hlr_log_one(0), 4);
  for (int x = 0; x <= 32768; x += 512)
    EXPECT_NEAR(hlr_log_one(static_cast<std::uint16_t>(x)), std::log1p(x / 32768.0) * 32768.0, 12.0) << x;
}

TEST(FixedPointMath, ExpnQHandlesBothSigns) {
  int e = 0;
  EXPECT_EQ(hlr_expn_q(0, 6, e), 32768);
  EXPECT_EQ(e, 15);
  EXPECT_EQ(hlr_expn_q(-64, 6, e), 12055);
  EXPECT_EQ(e, 15);
  for (int x : {1, 64, 200, 320}) {
    // A result over 1 no longer fits 15 fraction bits, so e drops below 15 and the value is
    // mantissa / 2^e.
    const std::uint16_t mantissa = hlr_expn_q(static_cast<std::int16_t>(x), 6, e);
    EXPECT_LE(mantissa, 32767);
    EXPECT_LT(e, 15);
    EXPECT_NEAR(mantissa / std::ldexp(1.0, e), std::exp(x / 64.0), std::exp(x / 64.0) * 2e-3) << x;
  }
  EXPECT_EQ(hlr_expn_q(32000, 6, e), 32768);  // e^500: beyond the table
  EXPECT_EQ(e, 0);
}

TEST(FixedPointMath, LogSumGoldenValues) {
  // Two equal terms add 64 * ln 2 = 44.4; a gap of 500 adds under 0.03, so the larger is returned.
  EXPECT_EQ(hlr_logsum(0, 0), 44);
  EXPECT_EQ(hlr_logsum(100, -400), 100);
  EXPECT_EQ(hlr_logsum(-400, 100), 100);
  EXPECT_EQ(hlr_logsum(-32768, -32768), -32724);
  EXPECT_EQ(hlr_logsum(32767, 32767), 32767);  // saturates
}

TEST(FixedPointMath, LogSumTracksDoubleReference) {
  for (int a = -2000; a <= 2000; a += 250)
    for (int d = 0; d <= 448; d += 32) {
      const double expected = std::log(std::exp(a / 64.0) + std::exp((a - d) / 64.0)) * 64.0;
      EXPECT_NEAR(hlr_logsum(static_cast<std::int16_t>(a), static_cast<std::int16_t>(a - d)), expected, 1.5);
    }
}

TEST(FixedPointMath, Div32_32) {
  struct Case { std::int32_t a, b, expected; };
  // A zero divisor is treated as 1: 5 / 0 gives 5 * 512 = 2560.
  for (const Case& c : {Case{1, 1, 512}, Case{-3, 2, -768}, Case{0, 7, 0}, Case{3, -2, -768},
                        Case{-3, -2, 768}, Case{5, 0, 2560}, Case{1000000, 1000, 512000}})
    EXPECT_EQ(div32_32(c.a, c.b), c.expected) << c.a << "/" << c.b;
  for (std::int32_t a : {7, 12345, 3987654})
    for (std::int32_t b : {3, 1000, 65536})
      EXPECT_NEAR(div32_32(a, b), 512.0 * a / b, 512.0 * a / b * 0.005 + 1.0) << a << "/" << b;
}

TEST(FixedPointMath, SquareRoot) {
  EXPECT_EQ(fx_sqrt(16), 4);
  EXPECT_EQ(fx_sqrt(1), 1);
  EXPECT_EQ(fx_sqrt(-5), 0);
  EXPECT_EQ(fx_sqrt(0), 0);
  for (std::int32_t a : {2, 99, 10000, 123456789, 2147483647})
    EXPECT_NEAR(fx_sqrt(a), std::sqrt(double(a)), 1.0) << a;
}

}  // namespace fixed_point_math_test
}  // namespace asr
