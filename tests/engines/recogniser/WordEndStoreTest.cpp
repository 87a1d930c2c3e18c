// Word-end records: chains through frames, mark-and-sweep and reuse of freed cells.
#include <gtest/gtest.h>

#include "engines/recogniser/asr/engine/EngineStatus.h"
#include "engines/recogniser/asr/engine/WordEndStore.h"

namespace asr {
namespace word_end_store_test {

TEST(WordEndStore, ChainsLinkWordEndsThroughTheirFrames) {
  WordEndStore store;
  store.allocate(16, 8);
  store.startFrame();
  ASSERT_EQ(store.grow(3, -1, 4095, 0), eRecoEngineSuccess);
  store.shiftCache();
  store.startFrame();
  ASSERT_EQ(store.grow(5, 3, 0, 1), eRecoEngineSuccess);
  ASSERT_EQ(store.grow(6, 3, 0, 1), eRecoEngineSuccess);
  const int five = store.find(5, 1, 1);
  ASSERT_GE(five, 0);
  EXPECT_EQ(store.frameOf(five), 1);
  EXPECT_EQ(store.cell(store.backOf(five)).symbol, 3);
  EXPECT_EQ(store.backOf(store.backOf(five)), store.none());
  EXPECT_EQ(store.find(7, 1, 1), -1);
  // A back word end that does not exist is reported, not followed.
  EXPECT_EQ(store.grow(8, 9, 0, 1), kNoPath);
}

TEST(WordEndStore, CompactionFreesUnreachableCellsAndKeepsLiveChains) {
  WordEndStore store;
  store.allocate(8, 6);
  // Frames 0..3: one word end each, every one following the one before; and a dead end per frame.
  for (int t = 0; t < 4; ++t) {
    store.startFrame();
    ASSERT_EQ(store.grow(10 + t, t == 0 ? -1 : 10 + t - 1, t == 0 ? 4095 : t - 1, t), eRecoEngineSuccess);
    ASSERT_EQ(store.grow(20 + t, -1, 4095, t), eRecoEngineSuccess);
    store.shiftCache();
  }
  EXPECT_EQ(store.cellsInUse(), 8);
  store.startFrame();
  EXPECT_EQ(store.grow(99, -1, 4095, 4), kWordEndSpaceFull);
  // Only the chain ending in frame 3 is alive.
  store.markChain(store.find(13, 3, 4));
  store.compact();
  EXPECT_EQ(store.cellsInUse(), 4);
  EXPECT_EQ(store.timesInUse(), 4);
  EXPECT_EQ(store.find(22, 2, 4), -1);
  int cell = store.find(13, 3, 4);
  for (int symbol = 13; symbol >= 10; --symbol) {
    ASSERT_GE(cell, 0);
    EXPECT_EQ(store.cell(cell).symbol, symbol);
    cell = store.backOf(cell) == store.none() ? -1 : store.backOf(cell);
  }
  // Freed cells are reused for the next frame's word ends.
  store.startFrame();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(store.grow(30 + k, 13, 3, 4), eRecoEngineSuccess);
  EXPECT_EQ(store.cellsInUse(), 8);
  EXPECT_EQ(store.frameOf(store.find(33, 4, 4)), 4);
}

TEST(WordEndStore, TimeCellsWithoutLiveCellsAreFreed) {
  WordEndStore store;
  store.allocate(32, 3);
  for (int t = 0; t < 3; ++t) {
    store.startFrame();
    ASSERT_EQ(store.grow(1, -1, 4095, t), eRecoEngineSuccess);
    store.shiftCache();
  }
  EXPECT_TRUE(store.needsCompaction());
  store.startFrame();
  EXPECT_EQ(store.grow(1, -1, 4095, 3), kTimeSpaceFull);
  store.markFrame(2, 3);
  store.compact();
  EXPECT_EQ(store.timesInUse(), 1);
  store.startFrame();
  EXPECT_EQ(store.grow(2, 1, 2, 3), eRecoEngineSuccess);
  EXPECT_EQ(store.timeCellOf(0), -1);
}

}  // namespace word_end_store_test
}  // namespace asr
