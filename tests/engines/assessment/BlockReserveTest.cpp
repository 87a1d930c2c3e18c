#include "engines/assessment/memory/BlockReserve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engines/assessment/memory/BlockChain.h"
#include "engines/assessment/memory/ChainScope.h"

namespace assess {
namespace block_reserve_test {

constexpr std::size_t kLarge = 64 * 1024;

bool zeroed(const void* block, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

// A kept block of kLarge bytes, dirtied, and a request of `size`: whether the request gets it.
TEST(BlockReserveTest, AKeptBlockServesRequestsItFitsCloselyAndComesBackZeroed) {
    struct Case {
        std::size_t size;
        bool reused;
    };
    const std::vector<Case> cases = {
        {kLarge, true},          {kLarge - 1, true},      {kLarge / 2, true},
        {kLarge / 2 - 1, false},  // would waste more than half
        {kLarge + 1, false},      // does not fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        BlockReserve reserve;
        const BlockReserve::Block kept = reserve.take(kLarge);
        ASSERT_NE(kept.address, nullptr);
        std::memset(kept.address, 0xA5, kept.capacity);
        reserve.give(kept);
        const BlockReserve::Block got = reserve.take(c.size);
        ASSERT_NE(got.address, nullptr);
        // A new block holds just the request (its address may be the freed one's).
        EXPECT_EQ(got.capacity, c.reused ? kLarge : c.size);
        if (c.reused) {
            EXPECT_EQ(got.address, kept.address);
        }
        EXPECT_TRUE(zeroed(got.address, c.size));
        EXPECT_EQ(reserve.keptCount(), 0u);  // taken, or freed before the new block was made
        reserve.give(got);
    }
}

TEST(BlockReserveTest, TheSmallestFittingBlockIsTakenAndSmallOrSurplusBlocksAreNotKept) {
    BlockReserve reserve;
    const BlockReserve::Block small = reserve.take(BlockReserve::kMinBytes - 1);
    reserve.give(small);
    EXPECT_EQ(reserve.keptCount(), 0u);
    std::vector<BlockReserve::Block> blocks;
    for (const std::size_t size : {3 * kLarge, 2 * kLarge, 4 * kLarge}) blocks.push_back(reserve.take(size));
    for (const BlockReserve::Block& b : blocks) reserve.give(b);
    EXPECT_EQ(reserve.keptBytes(), 9 * kLarge);
    EXPECT_EQ(reserve.take(2 * kLarge - 5).address, blocks[1].address);
    EXPECT_EQ(reserve.take(3 * kLarge).address, blocks[0].address);
    reserve.give(blocks[0]);
    reserve.give(blocks[1]);

    BlockReserve other;
    reserve.give(other.take(BlockReserve::kMaxBytes));  // more than fits beside what is kept: freed
    EXPECT_EQ(reserve.keptBytes(), 9 * kLarge);
    EXPECT_EQ(reserve.keptCount(), 3u);
}

// A second call's chain gets the blocks the first call's chain held, zeroed; the totals are those
// of the requests.
TEST(BlockReserveTest, ChainsOfLaterCallsReuseTheBlocksOfEarlierOnes) {
    BlockReserve::thisThread().clear();
    void* first = nullptr;
    {
        ChainScope scope;
        first = chain_malloc(kLarge);
        ASSERT_NE(first, nullptr);
        std::memset(first, 0x5A, kLarge);
    }
    EXPECT_EQ(BlockReserve::thisThread().keptCount(), 1u);
    ChainScope scope;
    void* second = chain_malloc(kLarge - 100);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(zeroed(second, kLarge - 100));
    EXPECT_EQ(scope.chain().totalMem(), static_cast<std::int64_t>(kLarge - 100));
    chain_free(second);
    EXPECT_EQ(BlockReserve::thisThread().keptCount(), 1u);
}

}  // namespace block_reserve_test
}  // namespace assess
