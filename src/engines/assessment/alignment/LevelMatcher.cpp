/*
 * Evens out loudness between two feature matrices column by column. Both are floored and
 * peak-limited first, then one level per column is measured, and the column with the lower level
 * is raised by a share of the difference. The levels handed back describe the state before the
 * raise and the final shift.
 */
#include "engines/assessment/alignment/LevelMatcher.h"

#include "engines/assessment/alignment/FeatureProcessing.h"
#include "engines/assessment/numeric/MatrixOps.h"

#include <algorithm>
#include <cstdlib>

namespace assess {
namespace {

// Per frame (1-based) the mean of x >> 5, shifted back left by 5.
std::vector<int32_t> levels(const IntMatrixD& m) {
    // Element 0 stays zero and unused, so that column c is found at level[c + 1].
    std::vector<int32_t> level(static_cast<size_t>(m.cols) + 1, 0);
    for (int32_t c = 0; c < m.cols; ++c) {
        int32_t sum = 0;
        for (int32_t r = 0; r < m.rows; ++r) sum += m.at(r, c) >> 5;
        // Column values 100 and 164 give 3 + 5 = 8, mean 4, level 128; shifting before summing
        // keeps the sum small.
        level[c + 1] = (m.rows == 0 ? 0 : sum / m.rows) * 32;
    }
    return level;
}

}  // namespace

void LevelMatcher::ApplyIntMask(IntMatrixD& m, int32_t floor) {
    const int64_t base = static_cast<int64_t>(floor) << 11;
    for (size_t i = 0; i < m.count(); ++i) {
        const int64_t x = static_cast<int64_t>(m.data[i]) << 11;
        // The shifts cancel out, so this stores max(x - floor, 3276); the 64-bit product cannot
        // overflow.
        m.data[i] = static_cast<int32_t>((std::max<int64_t>(x - base, 6710886) * 4) >> 13);
    }
}

int32_t LevelMatcher::Intesearch(int32_t difference, int32_t relative) {
    // From here on the factor relative + 6710886 would reach 1 in Q25, so the rise is capped at
    // the full difference.
    if (relative >= 26843547) return difference;
    // The two shifts drop 25 bits in all while staying in 32 bits: difference 40960 at relative 0
    // gives 10 * 819 = 8190, about a fifth.
    return (difference >> 12) * ((relative + 6710886) >> 13);
}

void LevelMatcher::Intperframeenergy_new(IntMatrixD& reference, IntMatrixD& warped,
                                         const std::vector<int32_t>& referenceLevel,
                                         const std::vector<int32_t>& learnerLevel, int32_t floor) {
    for (int32_t c = 0; c < reference.cols; ++c) {
        const int32_t r = referenceLevel[c + 1], w = learnerLevel[c + 1];
        IntMatrixD& quieter = r < w ? reference : warped;
        const int32_t rise = Intesearch(std::abs(r - w), std::min(r, w) - floor);
        for (int32_t row = 0; row < quieter.rows; ++row) quieter.at(row, c) += rise;
    }
}

void LevelMatcher::match(IntMatrixD& reference, IntMatrixD& warped, std::vector<int32_t>& referenceLevel,
                         std::vector<int32_t>& learnerLevel) {
    for (IntMatrixD* m : {&reference, &warped}) {
        ApplyIntMask(*m, 530840);
        FeatureProcessing::IntMakePeak_new(*m, 22938, 15, 25);
    }
    referenceLevel = levels(reference);
    learnerLevel = levels(warped);
    // Must follow the level measurement, since the levels decide which side is raised.
    Intperframeenergy_new(reference, warped, referenceLevel, learnerLevel, 22938 << 10);
    MatrixOps::shiftLeft(reference, 3);
    MatrixOps::shiftLeft(warped, 3);
}

}  // namespace assess
