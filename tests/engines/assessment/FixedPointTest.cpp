/*
 * Tests the fixed-point helpers: format shifts, rounding, powers, square roots and logarithms.
 * Exact expectations cover hand-checked values and edges, sweeps compare the functions with their
 * defining inequality or with double-precision results, and the logarithm is also compared bit for
 * bit with its polynomial evaluated step by step. In the calls, a Q argument gives the number of
 * fraction bits.
 */
#include "engines/assessment/numeric/FixedPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace assess {
namespace fixed_point_test {

TEST(FixedPointTest, FormatHelpers) {
    EXPECT_EQ(TellQMax(0), 1u);
    EXPECT_EQ(TellQMax(31), 0x80000000u);
    EXPECT_EQ(ShiftIntToQ15(-3 << 5, 20), -3);
    EXPECT_EQ(ShiftIntToQ15(-5, 20), -1);  // arithmetic shift rounds toward minus infinity
    EXPECT_EQ(ShiftIntToQ15(3, 10), 3 << 5);
    EXPECT_EQ(ShiftIntToQ15(123, 15), 123);
    EXPECT_EQ(IntRound(1536, 10), 2);
    // In Q10, 1535 is just under 1.5 and goes down to 1. Adding half and shifting makes -1536 into
    // -1024 >> 10 = -1.
    EXPECT_EQ(IntRound(1535, 10), 1);
    EXPECT_EQ(IntRound(-1536, 10), -1);  // halves round up
    EXPECT_EQ(IntRound(77, 0), 77);
}

TEST(FixedPointTest, IntPow) {
    EXPECT_EQ(IntPow(12345, 0, 14, 12), 4096);
    // An exponent of zero or below gives 1.0 in the output format, here 4096 in Q12, rather than a
    // reciprocal.
    EXPECT_EQ(IntPow(12345, -3, 14, 12), 4096);
    EXPECT_EQ(IntPow(16384, 2, 14, 12), 4096);
    EXPECT_EQ(IntPow(3 << 14, 3, 14, 10), 27 << 10);
    // 1.5 ^ 5 with qa lowered until 5 * qa <= 60 (qa 15 stays 12 after three steps).
    const double expected = std::pow(1.5, 5) * 1024;
    // 3 << 14 read in Q15 is 1.5, and its fifth power 7.59375 is 7776 in Q10.
    EXPECT_NEAR(IntPow(3 << 14, 5, 15, 10), expected, 1);
}

struct RootCase {
    std::int32_t x;
    std::int32_t floor;
    std::int32_t rounded;
};

TEST(FixedPointTest, SquareRoots) {
    // The pairs 6 and 7 straddle 2.5 squared, so the floor stays 2 while the rounded root moves to
    // 3.
    const RootCase cases[] = {{0, 0, 0},         {1, 1, 1},         {6, 2, 2},          {7, 2, 3},
                              {65535, 255, 256}, {65536, 256, 256}, {INT32_MAX, 46340, 46341}};
    for (const auto& c : cases) {
        EXPECT_EQ(IntSqrt(c.x), c.floor) << c.x;
        EXPECT_EQ(SquareRootRounded(c.x), c.rounded) << c.x;
    }
    // The 64-bit counter lets the last step pass INT32_MAX without overflow.
    for (std::int64_t x = 1; x < INT32_MAX; x = x * 3 + 1) {
        const auto r = static_cast<std::int64_t>(IntSqrt(static_cast<std::int32_t>(x)));
        EXPECT_TRUE(r * r <= x && (r + 1) * (r + 1) > x) << x;
    }
}

TEST(FixedPointTest, FloorSqrtIsExactAroundEverySquareTested) {
    for (std::int64_t r = 1; r < (std::int64_t{1} << 26); r += r / 7 + 1) {
        // The three inputs are the value just below the square, the square, and the last value
        // before the next square, which are the places where a root off by one shows.
        EXPECT_EQ(FloorSqrt(r * r - 1), r - 1) << r;
        EXPECT_EQ(FloorSqrt(r * r), r) << r;
        EXPECT_EQ(FloorSqrt(r * r + 2 * r), r) << r;  // (r + 1)^2 - 1
    }
    EXPECT_EQ(FloorSqrt(std::int64_t{1} << 31), 46340);
    EXPECT_EQ(FloorSqrt(-4), 0);
}

TEST(FixedPointTest, FixSqrtHalvesOddFormatsFirst) {
    // The result has half the fraction bits, so an odd count is first made even: 512 in Q7 becomes
    // 256 in Q6, whose root 16 is 2.0 in Q3.
    std::int32_t q = 7;
    EXPECT_EQ(FixSqrt(4 << 7, &q), IntSqrt(2 << 7));  // 4.0 in Q7 -> x >> 1 in Q6
    EXPECT_EQ(q, 3);
    q = 8;
    EXPECT_EQ(FixSqrt(4 << 8, &q), 2 << 4);  // sqrt(4.0) = 2.0 in Q4
    EXPECT_EQ(q, 4);
}

TEST(FixedPointTest, Log2PolyfitExamplesAndNonPositiveInput) {
    // Results are in Q9. 2048 in Q10 is 2.0, whose logarithm would be exactly 512; the polynomial
    // gives 514, and the test pins that value.
    EXPECT_EQ(Log2Polyfit(2048, 10), 514);
    EXPECT_EQ(Log2Polyfit(1, 10), -5118);
    EXPECT_EQ(Log2Polyfit(0, 10), Log2Polyfit(1, 10));
    EXPECT_EQ(Log2Polyfit(-5, 3), Log2Polyfit(1, 3));
    EXPECT_EQ(FixLog(2048, 10), 22801);
}

TEST(FixedPointTest, Log2PolyfitStaysWithinFourUnitsOfTheTrueLogarithm) {
    for (std::int64_t x = 1; x < (std::int64_t{1} << 31); x = x * 5 / 4 + 1) {
        for (std::int32_t q : {0, 10, 15}) {
            const double expected = std::log2(static_cast<double>(x)) * 512 - 512.0 * q;
            EXPECT_NEAR(Log2Polyfit(x, q), expected, 4.0) << x << " q " << q;
        }
    }
}

// The polynomial evaluated term by term, as the tabled form must give it.
std::int16_t log2PolyfitByTerms(std::int64_t x, std::int32_t q) {
    const auto low16 = [](std::int64_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); };
    if (x <= 0) x = 1;
    std::int32_t c = 0;
    // Brings x into [2^30, 2^31), with c counting left shifts as positive and right shifts as
    // negative. The upper bits then give a mantissa m from 16384 to 32767.
    for (; x < (std::int64_t{1} << 30); x <<= 1) ++c;
    for (; x >= (std::int64_t{1} << 31); x >>= 1) --c;
    const std::int32_t m = low16(x >> 16);
    std::int32_t e = COEF_LOG2POLY[0];
    for (int k = 1; k <= 8; ++k) {
        const std::int64_t product = static_cast<std::int32_t>(e * m);
        // One Horner step: the doubled product and the next coefficient are added at 16 extra
        // bits, rounded, and cut back to 16 bits with wrap-around.
        e = low16(((2 * product) + (static_cast<std::int64_t>(COEF_LOG2POLY[k]) << 16) + 32768) >> 16);
    }
    // The constant is 31 << 25, and one unit at bit 25 becomes 512 after the final shift. For x =
    // 2048 and q = 10, c is 19, so the whole part is 31 - 19 - 10 = 2, or 1024; the polynomial
    // adds -510, which makes 514.
    const std::int64_t r = 4 * static_cast<std::int64_t>(static_cast<std::int32_t>(e * 24103)) -
                           (static_cast<std::int64_t>(c) << 25) - (static_cast<std::int64_t>(q) << 25) + 0x3E000000;
    return low16((r + 32768) >> 16);
}

TEST(FixedPointTest, Log2PolyfitEqualsThePolynomialByTermsForEveryMantissaAndTheEdges) {
    for (std::int64_t m = 1 << 14; m < (1 << 15); ++m) {
        // The scales need no shift, left shifts or right shifts; setting the low 16 bits must
        // change nothing, as they are dropped from the mantissa.
        for (std::int64_t x : {m << 16, (m << 16) | 0xFFFF, m << 2, m, m << 40}) {  // every mantissa at several scales
            ASSERT_EQ(Log2Polyfit(x, 10), log2PolyfitByTerms(x, 10)) << x;
        }
    }
    // 2147483647 is the largest input that needs no shift and 2147483648 the first that is shifted
    // right.
    for (std::int64_t x : {std::int64_t{-7}, std::int64_t{0}, std::int64_t{1}, std::int64_t{2}, std::int64_t{3},
                           std::int64_t{2147483647}, std::int64_t{2147483648}, std::int64_t{1} << 62,
                           std::int64_t{9223372036854775807}}) {
        for (std::int32_t q : {0, 10, 15, 31})
            EXPECT_EQ(Log2Polyfit(x, q), log2PolyfitByTerms(x, q)) << x << " q " << q;
    }
}

TEST(FixedPointTest, FixLogIsTheNaturalLogInQ15) {
    for (std::int64_t x : {1LL, 100LL, 1024LL, 50000LL, 123456789LL, 2147483647LL}) {
        const double expected = std::log(static_cast<double>(x) / 1024.0) * 32768;
        // One Q9 unit of log2 is 64 * ln 2, about 44.4 in this format, taken as 45.
        EXPECT_NEAR(FixLog(x, 10), expected, 4 * 45.0 + 1) << x;  // 4 units of Q9 log2 in Q15 ln
    }
}

}  // namespace fixed_point_test
}  // namespace assess
