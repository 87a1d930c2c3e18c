#include "engines/assessment/alignment/FrameDistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engines/assessment/memory/ChainScope.h"

namespace assess {
namespace frame_distance_test {

constexpr std::int32_t kOne = 1 << 28;  // 1.0 in Q28

class FrameDistanceTest : public ::testing::Test {
protected:
    IntMatrixD* Random(std::int32_t cols, std::int32_t low, std::int32_t high) {
        IntMatrixD* m = CreateIntMatrixD(20, cols);
        std::uniform_int_distribution<std::int32_t> value(low, high);
        for (std::size_t i = 0; i < m->count(); ++i) {
            m->data[i] = value(random_);
        }
        return m;
    }
    ChainScope scope_;
    std::mt19937 random_{11};
};

TEST_F(FrameDistanceTest, IdenticalColumnsCostNothing) {
    IntMatrixD* a = Random(4, 0, 5 * kOne);
    for (std::int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Dif0_DP(a, i, a, i), 0);
    }
}

TEST_F(FrameDistanceTest, QuietColumnsGetNoOffset) {
    // Both column means below 1.0: the plain sum of shifted differences / 20 / 4.
    IntMatrixD* a = Random(1, 0, kOne / 2);
    IntMatrixD* b = Random(1, 0, kOne / 2);
    std::int32_t sum = 0;
    for (std::int32_t r = 0; r < 20; ++r) {
        sum += std::abs(a->at(r, 0) - b->at(r, 0)) >> 5;
    }
    EXPECT_EQ(Dif0_DP(a, 0, b, 0), (sum / 20) >> 2);
}

TEST_F(FrameDistanceTest, LoudColumnsDifferingOnlyInLevelAreCloseAfterTheOffset) {
    // Means above 3.0 and 3.5: weight 1.0, offset 0.5 (within the 1.2 limit) removes the level.
    IntMatrixD* a = CreateIntMatrixD(20, 1);
    IntMatrixD* b = CreateIntMatrixD(20, 1);
    for (std::int32_t r = 0; r < 20; ++r) {
        a->at(r, 0) = 3 * kOne + r * 1000000 + kOne / 2;
        b->at(r, 0) = 3 * kOne + r * 1000000;
    }
    EXPECT_LE(Dif0_DP(a, 0, b, 0), 1);
    // Quiet columns with the same level gap are not corrected.
    for (std::int32_t r = 0; r < 20; ++r) {
        a->at(r, 0) -= 3 * kOne;
        b->at(r, 0) -= 3 * kOne;
    }
    EXPECT_EQ(Dif0_DP(a, 0, b, 0), (20 * ((kOne / 2) >> 5) / 20) >> 2);
}

TEST_F(FrameDistanceTest, EvaluationOfIdenticalMatricesIsZeroEverywhere) {
    IntMatrixD* a = Random(6, 0, 7 * kOne);
    IntVector d = Dif_Eval_IntVec(a, a, 1, 0);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d[0], 6);
    for (std::int32_t c = 1; c <= 6; ++c) {
        EXPECT_EQ(d[c], 0);
    }
}

TEST_F(FrameDistanceTest, EvaluationHasADeadZoneThatModeWidens) {
    // A difference of 0.9 in every band: above the 0.8 floor, below the 1.0 floor.
    IntMatrixD* a = CreateIntMatrixD(20, 2);
    IntMatrixD* b = CreateIntMatrixD(20, 2);
    const std::int32_t gap = static_cast<std::int32_t>(0.9 * kOne);
    for (std::size_t i = 0; i < a->count(); ++i) {
        a->data[i] = 2 * kOne;
        b->data[i] = 2 * kOne + gap;
    }
    IntVector wide = Dif_Eval_IntVec(a, b, 1, 0);
    IntVector narrow = Dif_Eval_IntVec(a, b, 0, 0);
    EXPECT_EQ(wide[1], 0);
    // Every column mean equals the matrix maximum: factor 17872.
    const std::int32_t diff = gap >> 14;
    std::int32_t shiftedSum = 0;
    for (std::int32_t r = 0; r < 20; ++r) {
        shiftedSum += (r < 18 ? diff << 10 : diff * (r == 18 ? 973 : 922)) >> 5;
    }
    const std::int32_t mean = (shiftedSum / 20) << 5;
    EXPECT_EQ(narrow[1], (mean >> 7) * (17872 >> 4));
    EXPECT_EQ(narrow[2], narrow[1]);
    EXPECT_EQ(scope_.chain().blockCount(), 6u);  // a and b (two blocks each) and the two results; no working blocks left
}

}  // namespace frame_distance_test
}  // namespace assess
