/*
 * Checks the integer vector routines, whose vectors keep their length in slot 0 and their values
 * from slot 1 on. The cases fix what callers can depend on: wrapping sums, truncating means,
 * half-open slot ranges, and which slot wins a tie. Vectors come from the chain of the fixture's
 * scope, so block counts and a low limit expose leaks and failed allocations.
 */
#include "engines/assessment/numeric/IntVector.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engines/assessment/memory/ChainScope.h"

namespace assess {
namespace int_vector_test {

// Writing starts at slot 1 because slot 0 already holds the length set by CreateIntVector.
IntVector Make(std::initializer_list<std::int32_t> values) {
    IntVector v = CreateIntVector(static_cast<std::int32_t>(values.size()));
    std::int32_t k = 1;
    for (std::int32_t x : values) {
        v[k++] = x;
    }
    return v;
}

class IntVectorTest : public ::testing::Test {
protected:
    ChainScope scope_;
};

TEST_F(IntVectorTest, CreateZeroesCopyDuplicatesAndFreeReleases) {
    IntVector v = CreateIntVector(4);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(IntVectorSize(v), 4);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(v[k], 0);
    }
    v[3] = 7;
    IntVector copy = CopyIntVector(v);
    EXPECT_EQ(copy[0], 4);
    EXPECT_EQ(copy[3], 7);
    FreeIntVector(v);
    FreeIntVector(copy);
    FreeIntVector(nullptr);
    EXPECT_EQ(scope_.chain().blockCount(), 0u);
}

TEST_F(IntVectorTest, CreateFailsWhenTheChainRefuses) {
    scope_.chain().setLimit(8);
    EXPECT_EQ(CreateIntVector(10), nullptr);
    EXPECT_TRUE(chain_error());
}

TEST_F(IntVectorTest, SumWrapsAndMeanTruncatesTowardZero) {
    EXPECT_EQ(SumIntVector_common(Make({1, 2, 3})), 6);
    EXPECT_EQ(SumIntVector_common(Make({INT32_MAX, 1})), INT32_MIN);
    // -7 / 2 gives -3; an arithmetic shift would give -4. The empty vector below must yield 0
    // without a division.
    EXPECT_EQ(MeanIntVector(Make({-7, 0})), -3);
    EXPECT_EQ(MeanIntVector(Make({7, 0})), 3);
    EXPECT_EQ(MeanIntVector(CreateIntVector(0)), 0);
}

// Returned indexes are slots of the whole vector, not offsets from the start of the range: the
// search over [3, 6) sees 9, 2, 9 and answers 4. The -9 in slot 6 is outside it.
TEST_F(IntVectorTest, RangeRoutinesUseTheHalfOpenRangeAndTheFirstExtreme) {
    IntVector v = Make({5, -9, 9, 2, 9, -9});
    EXPECT_EQ(MaxIntVector(v, 1, 7), 9);
    EXPECT_EQ(MaxVectorInd(v, 1, 7), 3);        // first of the two nines
    EXPECT_EQ(MinIndexVectorInt(v, 1, 7), 2);   // first of the two minus nines
    EXPECT_EQ(MaxAbsIntVector(v, 1, 7), 9);
    EXPECT_EQ(MaxIntVector(v, 4, 5), 2);        // a one-slot range
    EXPECT_EQ(MaxVectorInd(v, 1, 3), 1);        // slot 3 is outside [1, 3)
    EXPECT_EQ(MinIndexVectorInt(v, 3, 6), 4);
}

// The vector is sorted in place. The returned array is indexed from 0 but holds slot numbers
// counted from 1: value 1 came from slot 2, 2 from slot 3 and 3 from slot 1.
TEST_F(IntVectorTest, SortReturnsTheOriginalSlotOfEachSortedValue) {
    IntVector v = Make({3, 1, 2});
    std::int32_t* order = SortIntVector(v);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(std::vector<std::int32_t>(v + 1, v + 4), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(std::vector<std::int32_t>(order, order + 3), (std::vector<std::int32_t>{2, 3, 1}));
}

TEST_F(IntVectorTest, SortWithTiesFollowsTheExchangeOrder) {
    // The exchange sort is not stable: the tie order is part of the result.
    IntVector v = Make({2, 2, 1});
    // Exchanging slots 1 and 3 sorts the values at once and leaves the order 3, 2, 1; a stable
    // sort would give 3, 1, 2.
    std::int32_t* order = SortIntVector(v);
    EXPECT_EQ(std::vector<std::int32_t>(v + 1, v + 4), (std::vector<std::int32_t>{1, 2, 2}));
    EXPECT_EQ(std::vector<std::int32_t>(order, order + 3), (std::vector<std::int32_t>{3, 2, 1}));
}

}  // namespace int_vector_test
}  // namespace assess
