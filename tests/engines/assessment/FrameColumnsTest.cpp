// The alignment's shortcuts against the plain forms they replace: the 32-bit band sum against the
// 64-bit one, FrameColumns::distance against Dif0_DP on matrices whose values take either form,
// and the band's bounds against the frame-by-frame test.
#include "engines/assessment/memory/ChainScope.h"
#include "engines/assessment/alignment/DpAligner.h"
#include "engines/assessment/frontend/FrameColumns.h"
#include "engines/assessment/alignment/FrameDistance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace assess {
namespace frame_columns_test {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kOffsetLimit = 322122547;

bool fitsStrictly(int32_t x, int32_t y, int32_t offset) {
    const int64_t d = int64_t{x} - offset - y;
    return d > kMin && d <= kMax;
}

TEST(FrameColumns, NarrowSumEqualsWideSumWhereEveryDifferenceFits) {
    struct Case {
        int32_t low, high;  // range of the drawn values
        int32_t rows;
    };
    const Case cases[] = {{-(1 << 29), 1 << 29, 20}, {0, 1 << 30, 20}, {-(1 << 30), 0, 7},
                          {kMin / 2, kMax / 2, 33}, {kMin, kMax, 20}, {-5, 5, 1}};
    std::mt19937 draw(46);
    for (const Case& c : cases) {
        std::uniform_int_distribution<int32_t> value(c.low, c.high);
        std::uniform_int_distribution<int32_t> offset(-kOffsetLimit, kOffsetLimit);
        int compared = 0;
        for (int trial = 0; trial < 4000; ++trial) {
            std::vector<int32_t> x(c.rows), y(c.rows);
            for (int32_t r = 0; r < c.rows; ++r) x[r] = value(draw), y[r] = value(draw);
            const int32_t o = offset(draw);
            bool fits = true;
            for (int32_t r = 0; r < c.rows; ++r) fits = fits && fitsStrictly(x[r], y[r], o);
            if (!fits) continue;
            ++compared;
            ASSERT_EQ(FrameColumns::narrowSum(x.data(), y.data(), c.rows, o),
                      FrameColumns::wideSum(x.data(), y.data(), c.rows, o))
                << c.low << ".." << c.high << " trial " << trial;
        }
        EXPECT_GT(compared, 0) << c.low << ".." << c.high;
    }
}

TEST(FrameColumns, NarrowSumEqualsWideSumAtTheEdgesOfInt32) {
    // Differences of exactly kMax and kMin + 1, reached through intermediate steps that wrap.
    struct Case {
        int32_t x, y, offset;
    };
    const Case cases[] = {{kMax, 0, 0},           {kMin + 1, 0, 0},       {kMax, kOffsetLimit, -kOffsetLimit},
                          {kMin, -1, 0},          {kMin, 0, -1},          {kMin + kOffsetLimit, 0, kOffsetLimit - 1},
                          {kMax - 5, -5, 0},      {-kOffsetLimit, kMax - kOffsetLimit, 0},
                          {-1, kMax, -1},         {0, 0, kOffsetLimit},   {0, 0, -kOffsetLimit},
                          {31, 0, 0},             {32, 0, 0},             {-32, 0, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(fitsStrictly(c.x, c.y, c.offset)) << c.x << " " << c.y << " " << c.offset;
        const int32_t x[3] = {c.x, c.x, 0}, y[3] = {c.y, c.y, 0};
        EXPECT_EQ(FrameColumns::narrowSum(x, y, 3, c.offset), FrameColumns::wideSum(x, y, 3, c.offset))
            << c.x << " " << c.y << " " << c.offset;
    }
}

// 20 bands x frames of drawn values in [low, high].
IntMatrixD* drawn(int frames, int32_t low, int32_t high, std::mt19937& draw) {
    IntMatrixD* m = CreateIntMatrixD(20, frames);
    std::uniform_int_distribution<int32_t> value(low, high);
    for (size_t k = 0; k < m->count(); ++k) m->data[k] = value(draw);
    return m;
}

struct Ranges {
    int32_t aLow, aHigh, bLow, bHigh;
};
const Ranges kRanges[] = {
    {0, 655360, 0, 655360},                          // log-mel features (Q15)
    {1 << 27, 3 << 28, 1 << 27, 3 << 28},            // Q28 levels with offsets between frames
    {0, kMax - kOffsetLimit, 0, kMax - kOffsetLimit},  // as wide as the 32-bit form allows
    {0, kMax, kMin, 0},                              // differences beyond 32 bits: the 64-bit form
    {kMin, kMax, kMin, kMax},
};

TEST(FrameColumns, DistancesEqualDif0DPForValuesOfEitherForm) {
    std::mt19937 draw(7);
    for (const Ranges& c : kRanges) {
        ChainScope scope;
        IntMatrixD* a = drawn(23, c.aLow, c.aHigh, draw);
        IntMatrixD* b = drawn(17, c.bLow, c.bHigh, draw);
        const FrameColumns fa(*a), fb(*b);
        for (int i = 0; i < a->cols; ++i) {
            // A row's distances over a span that moves and changes length from frame to frame.
            const int first = i % 5, end = b->cols - i % 3;
            std::vector<int32_t> row(b->cols, -1);
            FrameColumns::distances(fa, i, fb, first, end, row.data());
            for (int j = 0; j < b->cols; ++j) {
                const int32_t expected = Dif0_DP(a, i, b, j);
                ASSERT_EQ(FrameColumns::distance(fa, i, fb, j), expected) << c.aLow << " " << i << "," << j;
                ASSERT_EQ(row[j], j >= first && j < end ? expected : -1) << c.aLow << " " << i << "," << j;
            }
        }
    }
}

// The run-time chosen rows (AVX2, sixteen frames at a time, where the processor has it) and the
// portable ones (SSE2, eight) over spans long enough for several runs and every remainder.
TEST(FrameColumns, ChosenAndPortableRowsEqualDif0DP) {
    using Row = void (*)(const FrameColumns&, int32_t, const FrameColumns&, int32_t, int32_t, int32_t*);
    const std::pair<const char*, Row> forms[] = {{"chosen", &FrameColumns::distances},
                                                 {"portable", &FrameColumns::distancesPortable}};
    std::mt19937 draw(13);
    // Besides the ranges, frames each at a level of its own in [0, 4.0] (Q28): their means fall on
    // both sides of 1.0 and far enough apart for the offsets' limits.
    const Ranges levels{-1, 1 << 30, -1, 1 << 30};
    std::vector<Ranges> ranges(std::begin(kRanges), std::end(kRanges));
    ranges.push_back(levels);
    for (const Ranges& c : ranges) {
        ChainScope scope;
        IntMatrixD* a = drawn(9, c.aLow, c.aHigh, draw);
        IntMatrixD* b = drawn(61, c.bLow, c.bHigh, draw);
        if (c.aLow == levels.aLow) {
            for (IntMatrixD* m : {a, b}) {
                for (int col = 0; col < m->cols; ++col) {
                    const int32_t level = std::uniform_int_distribution<int32_t>(0, 1 << 30)(draw);
                    for (int r = 0; r < m->rows; ++r) m->at(r, col) = level + r * 1000;
                }
            }
        }
        const FrameColumns fa(*a), fb(*b);
        for (int i = 0; i < a->cols; ++i) {
            for (const int first : {0, 1, 7, 16, 29}) {
                const int end = b->cols - (i * 5 + first) % 17;
                for (const auto& [name, form] : forms) {
                    std::vector<int32_t> row(b->cols, -1);
                    form(fa, i, fb, first, end, row.data());
                    for (int j = 0; j < b->cols; ++j)
                        ASSERT_EQ(row[j], j >= first && j < end ? Dif0_DP(a, i, b, j) : -1)
                            << name << " " << c.aLow << " " << i << "," << j << " [" << first << "," << end << ")";
                }
            }
        }
    }
}

TEST(DpAligner, BandHoldsExactlyTheFramesNearTheDiagonal) {
    const int32_t sizes[][2] = {{1, 1}, {1, 40}, {40, 1}, {5, 7}, {7, 5}, {100, 100}, {580, 631},
                                {631, 580}, {300, 900}, {900, 300}, {3, 200000}, {1000, 1001}};
    for (const auto& size : sizes) {
        const int32_t a = size[0], b = size[1];
        const int64_t slope = int64_t{a} * 32768 / b, band = int64_t{a} * 13107;
        for (int32_t i = 0; i < a; ++i) {
            const DpAligner::Band found = DpAligner::bandOf(a, b, i);
            ASSERT_LE(found.first, found.end);
            for (int32_t j = 0; j < b; ++j) {
                const bool inside = std::llabs(int64_t{i} * 32768 - j * slope) <= band;
                ASSERT_EQ(inside, j >= found.first && j < found.end) << a << "x" << b << " i " << i << " j " << j;
            }
        }
    }
}

}  // namespace frame_columns_test
}  // namespace assess
