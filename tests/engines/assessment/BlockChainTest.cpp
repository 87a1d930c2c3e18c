/*
 * Checks the chain that hands out zeroed memory blocks and keeps count of them, and the scopes
 * that decide which chain is in use. The BlockChain tests work on a local chain. The ChainScope
 * tests go through the free functions chain_malloc, chain_free, chain_error and free_all, which
 * use the innermost open scope, or the process chain when none is open.
 */
#include "engines/assessment/memory/BlockChain.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engines/assessment/memory/ChainScope.h"

namespace assess {
namespace block_chain_test {

TEST(BlockChainTest, BlocksAreZeroedAndTotalsFollowAllocationsAndReleases) {
    BlockChain chain;
    auto* a = static_cast<std::uint8_t*>(chain.allocate(100));
    auto* b = static_cast<std::uint8_t*>(chain.allocate(50));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a[i], 0);
    }
    EXPECT_EQ(chain.totalMem(), 150);
    EXPECT_EQ(chain.memInUse(), 150);
    EXPECT_TRUE(chain.release(a));
    EXPECT_EQ(chain.totalMem(), 50);
    // The maximum remembers the peak of 100 + 50 bytes, while the total has dropped to 50.
    EXPECT_EQ(chain.maxMem(), 150);
    EXPECT_FALSE(chain.release(a));  // no longer on the chain
}

TEST(BlockChainTest, HeadStaysOldestAndLaterBlocksFollowNewestFirst) {
    BlockChain chain;
    void* first = chain.allocate(8);
    void* second = chain.allocate(8);
    void* third = chain.allocate(8);
    ASSERT_EQ(chain.blockCount(), 3u);
    EXPECT_EQ(chain.blockAt(0), first);
    // A new block goes directly behind the head: first, then first-second, then
    // first-third-second.
    EXPECT_EQ(chain.blockAt(1), third);
    EXPECT_EQ(chain.blockAt(2), second);
}

// Releasing the head, a middle block or the last block keeps the others.
TEST(BlockChainTest, ReleasingAnyBlockKeepsTheOthers) {
    for (int victim = 0; victim < 3; ++victim) {
        BlockChain chain;
        void* blocks[3] = {chain.allocate(4), chain.allocate(4), chain.allocate(4)};
        // The victim is a position on the chain, not an allocation number: position 1 is the third
        // block. Released addresses are only compared afterwards, not read.
        void* target = chain.blockAt(static_cast<std::size_t>(victim));
        ASSERT_TRUE(chain.release(target));
        EXPECT_EQ(chain.blockCount(), 2u) << victim;
        for (void* block : blocks) {
            EXPECT_EQ(chain.owns(block), block != target) << victim;
        }
    }
}

TEST(BlockChainTest, FailedAllocationSetsAStickyErrorThatSurvivesReleaseAll) {
    BlockChain chain;
    chain.setLimit(64);
    ASSERT_NE(chain.allocate(60), nullptr);
    // 60 + 8 = 68 bytes would pass the limit of 64.
    EXPECT_EQ(chain.allocate(8), nullptr);
    EXPECT_TRUE(chain.error());
    chain.releaseAll();
    EXPECT_EQ(chain.blockCount(), 0u);
    // One byte would fit into the emptied chain, so it is the error alone that refuses it.
    EXPECT_EQ(chain.allocate(1), nullptr);  // sticky, also after release-all
    chain.clearError();
    EXPECT_NE(chain.allocate(1), nullptr);
}

TEST(BlockChainTest, ReleaseAllOnAnEmptyChainDoesNothing) {
    BlockChain chain;
    chain.releaseAll();
    EXPECT_EQ(chain.blockCount(), 0u);
    EXPECT_FALSE(chain.error());
}

TEST(ChainScopeTest, ScopeIsolatesErrorsAndReleaseAllFromTheCallerAndTheNextCall) {
    void* callerBlock = chain_malloc(32);  // e.g. a meta buffer the caller keeps
    ASSERT_NE(callerBlock, nullptr);
    {
        ChainScope call;
        call.chain().setLimit(16);
        EXPECT_NE(chain_malloc(8), nullptr);
        // The 8 bytes in use plus 64 exceed this scope's limit of 16, and the error stays on its
        // chain.
        EXPECT_EQ(chain_malloc(64), nullptr);
        EXPECT_TRUE(chain_error());
        free_all();
        EXPECT_EQ(call.chain().blockCount(), 0u);
    }
    EXPECT_TRUE(process_chain().owns(callerBlock));
    EXPECT_FALSE(chain_error());
    {
        ChainScope nextCall;
        EXPECT_FALSE(chain_error());
        // 64 bytes fit because the limit of 16 ended with the earlier scope.
        EXPECT_NE(chain_malloc(64), nullptr);  // released when the scope closes
    }
    chain_free(callerBlock);
    EXPECT_FALSE(process_chain().owns(callerBlock));
}

TEST(ChainScopeTest, ChainFreeFindsBlocksOfEnclosingChainsAndScopesNest) {
    ChainScope outer;
    void* outerBlock = chain_malloc(16);
    {
        ChainScope inner;
        // Comparing addresses shows that the inner scope's own chain is current; closing the scope
        // brings the outer one back.
        EXPECT_EQ(&current_chain(), &inner.chain());
        chain_free(outerBlock);  // released from the enclosing chain
        EXPECT_FALSE(outer.chain().owns(outerBlock));
    }
    EXPECT_EQ(&current_chain(), &outer.chain());
}

}  // namespace block_chain_test
}  // namespace assess
