/*
 * Compares FeatureProcessing::IntMakePeak_new with a simple column-by-column reference on random
 * matrices. Both work in place, so the input is copied before either runs, and the results must
 * agree in every element.
 */
#include "engines/assessment/memory/ChainScope.h"
#include "engines/assessment/alignment/FeatureProcessing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace assess {
namespace feature_processing_test {

// The peak limiting as first written: one frame (column) at a time, down its bands.
void makePeakFrameByFrame(IntMatrixD& m, int32_t floor, int32_t b, int32_t c) {
    for (int32_t f = 0; f < m.cols; ++f) {
        // The sum is 64-bit because the total over many bands may not fit in 32 bits.
        int64_t sum = 0;
        for (int32_t r = 0; r < m.rows; ++r) sum += m.at(r, f);
        const auto n = static_cast<int32_t>(sum / m.rows);
        int64_t clampedSum = 0;
        for (int32_t r = 0; r < m.rows; ++r) {
            m.at(r, f) = std::clamp(m.at(r, f), n - 36045, n + 36045);
            clampedSum += m.at(r, f);
        }
        // Clamping shifts the mean, and this moves it back. For a column 0, 0, 90000 the mean is
        // 30000 and the top value is clamped to 66045; the new mean is 22015, so 7985 is added to
        // each band. A floor of 22937 then lifts the two low bands.
        const int32_t correction = n - static_cast<int32_t>(clampedSum / m.rows);
        for (int32_t r = 0; r < m.rows; ++r)
            m.at(r, f) = static_cast<int32_t>(static_cast<uint32_t>(std::max(m.at(r, f) + correction, floor)) << (c - b));
    }
}

TEST(FeatureProcessing, MakePeakEqualsTheFrameByFrameForm) {
    ChainScope scope;
    std::mt19937 random(46);
    struct Case {
        int32_t rows, cols, spread;  // values drawn from +-spread around a per-frame level
    };
    // Spreads of 10 and 5 never reach the clamp, while the wide ones do. With a single band the
    // value is its own mean, so only the floor and the shift act.
    for (const Case& k : {Case{20, 700, 60000}, Case{1, 5, 100000}, Case{3, 1, 10}, Case{26, 33, 1 << 20},
                          Case{12, 2, 5}, Case{20, 17, 40000}}) {
        IntMatrixD* m = CreateIntMatrixD(k.rows, k.cols);
        std::uniform_int_distribution<int32_t> level(-200000, 200000), around(-k.spread, k.spread);
        for (int32_t f = 0; f < k.cols; ++f) {
            const int32_t at = level(random);
            for (int32_t r = 0; r < k.rows; ++r) m->at(r, f) = at + around(random);
        }
        IntMatrixD* expected = CopyIntMatrixD(m);
        makePeakFrameByFrame(*expected, 22937, 15, 28);
        FeatureProcessing::IntMakePeak_new(*m, 22937, 15, 28);
        EXPECT_TRUE(std::equal(m->data, m->data + m->count(), expected->data))
            << k.rows << " x " << k.cols << " spread " << k.spread;
        FreeIntMatrixD(m);
        FreeIntMatrixD(expected);
    }
}

}  // namespace feature_processing_test
}  // namespace assess
