#include "engines/assessment/FixedPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace assess {
namespace {

TEST(FixedPointTest, FormatHelpers) {
    EXPECT_EQ(TellQMax(0), 1u);
    EXPECT_EQ(TellQMax(31), 0x80000000u);
    EXPECT_EQ(ShiftIntToQ15(-3 << 5, 20), -3);
    EXPECT_EQ(ShiftIntToQ15(-5, 20), -1);  // arithmetic shift rounds toward minus infinity
    EXPECT_EQ(ShiftIntToQ15(3, 10), 3 << 5);
    EXPECT_EQ(ShiftIntToQ15(123, 15), 123);
    EXPECT_EQ(IntRound(1536, 10), 2);
    EXPECT_EQ(IntRound(1535, 10), 1);
    EXPECT_EQ(IntRound(-1536, 10), -1);  // halves round up
    EXPECT_EQ(IntRound(77, 0), 77);
}

TEST(FixedPointTest, IntPow) {
    EXPECT_EQ(IntPow(12345, 0, 14, 12), 4096);
    EXPECT_EQ(IntPow(12345, -3, 14, 12), 4096);
    EXPECT_EQ(IntPow(16384, 2, 14, 12), 4096);
    EXPECT_EQ(IntPow(3 << 14, 3, 14, 10), 27 << 10);
    // 1.5 ^ 5 with qa lowered until 5 * qa <= 60 (qa 15 stays 12 after three steps).
    const double expected = std::pow(1.5, 5) * 1024;
    EXPECT_NEAR(IntPow(3 << 14, 5, 15, 10), expected, 1);
}

struct RootCase {
    std::int32_t x;
    std::int32_t floor;
    std::int32_t rounded;
};

TEST(FixedPointTest, SquareRoots) {
    const RootCase cases[] = {{0, 0, 0},         {1, 1, 1},         {6, 2, 2},          {7, 2, 3},
                              {65535, 255, 256}, {65536, 256, 256}, {INT32_MAX, 46340, 46341}};
    for (const auto& c : cases) {
        EXPECT_EQ(IntSqrt(c.x), c.floor) << c.x;
        EXPECT_EQ(SquareRootRounded(c.x), c.rounded) << c.x;
    }
    for (std::int64_t x = 1; x < INT32_MAX; x = x * 3 + 1) {
        const auto r = static_cast<std::int64_t>(IntSqrt(static_cast<std::int32_t>(x)));
        EXPECT_TRUE(r * r <= x && (r + 1) * (r + 1) > x) << x;
    }
}

TEST(FixedPointTest, FloorSqrtIsExactAroundEverySquareTested) {
    for (std::int64_t r = 1; r < (std::int64_t{1} << 26); r += r / 7 + 1) {
        EXPECT_EQ(FloorSqrt(r * r - 1), r - 1) << r;
        EXPECT_EQ(FloorSqrt(r * r), r) << r;
        EXPECT_EQ(FloorSqrt(r * r + 2 * r), r) << r;  // (r + 1)^2 - 1
    }
    EXPECT_EQ(FloorSqrt(std::int64_t{1} << 31), 46340);
    EXPECT_EQ(FloorSqrt(-4), 0);
}

TEST(FixedPointTest, FixSqrtHalvesOddFormatsFirst) {
    std::int32_t q = 7;
    EXPECT_EQ(FixSqrt(4 << 7, &q), IntSqrt(2 << 7));  // 4.0 in Q7 -> x >> 1 in Q6
    EXPECT_EQ(q, 3);
    q = 8;
    EXPECT_EQ(FixSqrt(4 << 8, &q), 2 << 4);  // sqrt(4.0) = 2.0 in Q4
    EXPECT_EQ(q, 4);
}

TEST(FixedPointTest, Log2PolyfitExamplesAndNonPositiveInput) {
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

TEST(FixedPointTest, FixLogIsTheNaturalLogInQ15) {
    for (std::int64_t x : {1LL, 100LL, 1024LL, 50000LL, 123456789LL, 2147483647LL}) {
        const double expected = std::log(static_cast<double>(x) / 1024.0) * 32768;
        EXPECT_NEAR(FixLog(x, 10), expected, 4 * 45.0 + 1) << x;  // 4 units of Q9 log2 in Q15 ln
    }
}

}  // namespace
}  // namespace assess
