/*
 * Pins down the exact integer results of the matrix routines, including rounding and 32-bit wrap,
 * on matrices small enough to work out by hand. Inputs are written as row-major lists, and vector
 * results, which carry their length in slot 0, are unpacked before comparison. Matrix memory is
 * counted by the chain of a scope that the fixture opens before the test body runs, so tests can
 * check block counts or force an allocation to fail.
 */
#include "engines/assessment/numeric/IntMatrixD.h"

#include <gtest/gtest.h>

#include <vector>

#include "engines/assessment/memory/ChainScope.h"

namespace assess {
namespace int_matrix_d_test {

// Fills in row-major order: in a 2 x 3 matrix the sixth value lands at (1, 2). The list must not
// hold more than rows * cols values, since nothing bounds the writes.
IntMatrixD* Make(std::int32_t rows, std::int32_t cols, const std::vector<std::int32_t>& values) {
    IntMatrixD* m = CreateIntMatrixD(rows, cols);
    for (std::size_t i = 0; i < values.size(); ++i) {
        m->data[i] = values[i];
    }
    return m;
}

// Slot 0 is the length n and the values sit in slots 1..n, so the copied range is [v + 1, v + 1 +
// n).
std::vector<std::int32_t> Values(ConstIntVector v) { return {v + 1, v + 1 + v[0]}; }

class IntMatrixDTest : public ::testing::Test {
protected:
    ChainScope scope_;
};

TEST_F(IntMatrixDTest, CreateCopyAndFreeUseTwoTrackedBlocks) {
    IntMatrixD* m = Make(2, 3, {1, 2, 3, 4, 5, 6});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(scope_.chain().blockCount(), 2u);
    EXPECT_EQ(m->at(1, 2), 6);
    IntMatrixD* copy = CopyIntMatrixD(m);
    EXPECT_EQ(copy->at(1, 0), 4);
    FreeIntMatrixD(m);
    FreeIntMatrixD(copy);
    FreeIntMatrixD(nullptr);
    EXPECT_EQ(scope_.chain().blockCount(), 0u);
}

// The 100 cells need 400 bytes, far over the limit of 64, so creation must fail and leave no bytes
// in use.
TEST_F(IntMatrixDTest, FailedDataBlockReleasesTheHeader) {
    scope_.chain().setLimit(64);
    EXPECT_EQ(CreateIntMatrixD(10, 10), nullptr);
    EXPECT_EQ(scope_.chain().memInUse(), 0);
}

TEST_F(IntMatrixDTest, ColumnReductionsDifferInHowTheyRoundAndOverflow) {
    // Column 0: 7 and -2; column 1: two values whose 32-bit sum wraps; column 2: 64 and 97.
    IntMatrixD* m = Make(2, 3, {7, 0x60000000, 64, -2, 0x60000000, 97});
    EXPECT_EQ(Values(SumIntMatCol(m)), (std::vector<std::int32_t>{5, static_cast<std::int32_t>(0xC0000000u), 161}));
    // The common mean divides the wrapped sum, so two large positive values average to a negative
    // one: 0xC0000000 is -0x40000000, halved to -0x20000000. The v1 mean of the same column stays
    // at 0x60000000.
    EXPECT_EQ(Values(MeanIntMatCol_common(m)), (std::vector<std::int32_t>{2, -0x20000000, 80}));
    EXPECT_EQ(Values(MeanIntMatCol_v1(m)), (std::vector<std::int32_t>{2, 0x60000000, 80}));
    // ((x >> 5) summed / rows) << 5: 7 >> 5 = 0 and -2 >> 5 = -1 give (-1 / 2) << 5 = 0;
    // 64 >> 5 = 2 and 97 >> 5 = 3 give (5 / 2) << 5 = 64.
    EXPECT_EQ(Values(MeanIntMatCol(m)), (std::vector<std::int32_t>{0, 0x60000000, 64}));
}

// With no rows the divisor would be 0; the result still has one zero per column.
TEST_F(IntMatrixDTest, MeansOfAMatrixWithoutRowsAreZero) {
    IntMatrixD* m = CreateIntMatrixD(0, 3);
    EXPECT_EQ(Values(MeanIntMatCol_common(m)), (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(Values(MeanIntMatCol_v1(m)), (std::vector<std::int32_t>{0, 0, 0}));
}

TEST_F(IntMatrixDTest, MaximaByRowColumnAndMatrix) {
    IntMatrixD* m = Make(2, 3, {1, -5, 9, 4, -1, 2});
    EXPECT_EQ(Values(IntMatMaxRow(m)), (std::vector<std::int32_t>{9, 4}));
    // Column 1 holds only -5 and -1, so a maximum that started from 0 would be caught here.
    EXPECT_EQ(Values(IntMatMaxCol(m)), (std::vector<std::int32_t>{4, -1, 9}));
    EXPECT_EQ(IntMatMaxVal(m), 9);
}

TEST_F(IntMatrixDTest, CalcIntMatrixDMMAveragesThePeaksOfBothHalves) {
    // Five columns: h = 5/2 + 1 + 1 = 4, halves are columns 1..3 and 4..5.
    IntMatrixD* odd = Make(1, 5, {10, 30, 20, 1, 7});
    EXPECT_EQ(CalcIntMatrixDMM(odd), (30 + 7) >> 1);
    // Four columns: h = 3, halves are columns 1..2 and 3..4.
    IntMatrixD* even = Make(2, 4, {1, 2, 100, 4, 9, 8, 7, 6});
    EXPECT_EQ(CalcIntMatrixDMM(even), (9 + 100) >> 1);
    // With one column h = 0 + 1 + 1 = 2, so the second half is empty. The result is the lone peak
    // 12, not 12 averaged with 0.
    IntMatrixD* single = Make(1, 1, {12});
    EXPECT_EQ(CalcIntMatrixDMM(single), 12);
}

TEST_F(IntMatrixDTest, ElementWiseAverageAndDistance) {
    IntMatrixD* a = Make(1, 3, {INT32_MAX, -3, 5});
    IntMatrixD* b = Make(1, 3, {INT32_MAX, 4, 5});
    // Both operands are halved before the addition, so INT32_MAX twice cannot overflow. The lost
    // low bits show: 5 and 5 give 2 + 2 = 4, and -3 >> 1 rounds down to -2.
    IntMatrixD* sum = SumIntMatQn1(a, b);
    EXPECT_EQ(std::vector<std::int32_t>(sum->data, sum->data + 3),
              (std::vector<std::int32_t>{INT32_MAX - 1, 2 + -2, 4}));
    IntMatrixD* diff = DiffIntMat(a, b);
    EXPECT_EQ(std::vector<std::int32_t>(diff->data, diff->data + 3), (std::vector<std::int32_t>{0, 7, 0}));
}

TEST_F(IntMatrixDTest, ProductShiftsTheSixtyFourBitSumsAndRefusesMismatchedShapes) {
    // Q15 x Q15 into Q10: shift 2 * 15 - 10 = 20.
    IntMatrixD* a = Make(1, 2, {32768, 65536});            // 1.0, 2.0
    IntMatrixD* b = Make(2, 1, {1 << 20, 3 << 20});        // large enough to need 64 bits
    IntMatrixD* c = CreateIntMatrixD(1, 1);
    IntMatProduct_SP(a, b, 15, 10, c);
    // The sum is 2^35 + 6 * 2^35 = 7 * 2^35, beyond 32 bits; shifted right by 20 it is 7 * 2^15 =
    // 229376.
    const std::int64_t expected = (32768LL * (1 << 20) + 65536LL * (3 << 20)) >> 20;
    EXPECT_EQ(c->at(0, 0), expected);
    IntMatrixD* wrong = CreateIntMatrixD(1, 1);
    IntMatProduct_SP(a, a, 15, 10, wrong);  // 2 columns against 1 row
    EXPECT_EQ(wrong->at(0, 0), 0);
    IntMatProduct_SP(a, b, 15, 10, nullptr);
}

TEST_F(IntMatrixDTest, SplitCopiesAColumnOrRefuses) {
    IntMatrixD* column = Make(2, 1, {5, 6});
    IntMatrixD* target = CreateIntMatrixD(2, 3);
    EXPECT_EQ(SplitMatrixD(column, target, 2), 0);
    EXPECT_EQ(target->at(0, 2), 5);
    EXPECT_EQ(target->at(1, 2), 6);
    // Column indexes start at 0, so 3 is just past the last column of the target.
    EXPECT_EQ(SplitMatrixD(column, target, 3), 1);
    EXPECT_EQ(SplitMatrixD(Make(3, 1, {1, 2, 3}), target, 0), 1);
    EXPECT_EQ(SplitMatrixD(Make(2, 2, {1, 2, 3, 4}), target, 0), 1);
    // The two refused calls aimed at column 0 would have stored 1 here, so a zero shows that
    // refusal writes nothing.
    EXPECT_EQ(target->at(0, 0), 0);
}

}  // namespace int_matrix_d_test
}  // namespace assess
