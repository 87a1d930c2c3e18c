// The beam search on the tone model: word-end reuse under a small search
// area, the filler score's limits and the end of the network.
#include <gtest/gtest.h>

#include "EngineRunner.h"
#include "RecoAudioFixtures.h"
#include "ToneModel.h"
#include "ToneModelFixture.h"
#include "engines/recogniser/asr/engine/EngineOperations.h"
#include "engines/recogniser/asr/engine/EngineStatus.h"

namespace asr {
namespace beam_search_test {

using testing::ToneModel;

class BeamSearchTest : public testing::ToneModelFixture {
 protected:
  static int run(SearchMemory& mem, const testing::Samples& samples, const std::string& name) {
    const auto wav = *folder_ / name;
    ToneModel::writeRecording(wav, samples);
    return testing::runUtterance(mem, wav);
  }
  static std::string words(const SearchMemory& mem) { return testing::recognisedWords(mem); }
};

TEST_F(BeamSearchTest, WordEndCellsAreReusedInASmallSearchArea) {
  SearchMemory mem;
  mem.capacities.wordEnds = 48;
  mem.capacities.times = 35;  // the frames after the last speech are searched too, and the closing silence
  ASSERT_EQ(OpenASR(grammar_->string(), 80000, mem), 100);
  // A long noisy stretch in the middle keeps the silence and filler words ending every frame.
  const testing::Samples samples = testing::concat(
      {model_->sequence("ace"), testing::whiteNoise(2500, 16000, 9), model_->sequence("bad")});
  const int status = run(mem, samples, "long.wav");
  EXPECT_GT(mem.search.wordEnds().compactions(), 0);
  EXPECT_LE(mem.search.wordEnds().peakCells(), 48);
  EXPECT_EQ(status, eRecoEngineSuccess);
  EXPECT_EQ(words(mem), "ace bad");
  EXPECT_GT(GetSearchMemorySize(mem), 0);
}

TEST_F(BeamSearchTest, ReuseKeepsTheRecognisedPath) {
  SearchMemory roomy, tight;
  tight.capacities.wordEnds = 96;
  tight.capacities.times = 40;
  ASSERT_EQ(OpenASR(grammar_->string(), 80000, roomy), 100);
  ASSERT_EQ(OpenASR(grammar_->string(), 80000, tight), 100);
  const testing::Samples samples = model_->sequence("ace bad");
  ASSERT_EQ(run(roomy, samples, "a1.wav"), eRecoEngineSuccess);
  ASSERT_EQ(run(tight, samples, "a2.wav"), eRecoEngineSuccess);
  EXPECT_GT(tight.search.wordEnds().compactions(), 0);
  EXPECT_EQ(words(roomy), "ace bad");
  EXPECT_EQ(words(tight), words(roomy));
  EXPECT_EQ(GetTotalScore(tight), GetTotalScore(roomy));
  EXPECT_EQ(tight.result.flags, 2);
  EXPECT_EQ(tight.result.segmentCount, 2);
  // N-best off: one entry, the best path; other entries give nothing.
  EXPECT_EQ(TraceBack::GetNumNbests(roomy), 1);
  EXPECT_EQ(TraceBack::GetAnswerWord(0, roomy, 1), nullptr);
  EXPECT_EQ(TraceBack::GetAnswerCount(roomy, 1), 0);
  EXPECT_EQ(TraceBack::GetAnswerIndex(roomy, 1), nullptr);
  EXPECT_EQ(TraceBack::GetAnswerWord(TraceBack::GetAnswerCount(roomy, 0), roomy, 0), nullptr);
  EXPECT_TRUE(roomy.search.endOfNetwork());
}

TEST_F(BeamSearchTest, ALongReadingWithAPauseAfterEveryWordIsRecognised) {
  // 30 words of five phones each, a pause after every word: about 25 s of recording whose best
  // path holds 30 words, a silence between each two and about 180 models.
  const std::string sentence = ToneModel::fivePhoneWords(30);
  const auto grammar = model_->compile(sentence, "long-reading");
  const testing::Samples samples = model_->sequence(sentence, 1000, 1500);
  ASSERT_GE(samples.size(), 25u * 8000u);
  SearchMemory mem;
  ASSERT_EQ(OpenASR(grammar.string(), 80000, mem), 100);
  EXPECT_EQ(run(mem, samples, "long-reading.wav"), eRecoEngineSuccess);
  EXPECT_EQ(words(mem), sentence);
  EXPECT_GT(mem.result.modelCount, 150);
  EXPECT_GT(mem.result.answerCount, 40);
  EXPECT_EQ(mem.result.segmentCount, 30);
  // Result lists of the old fixed sizes are too small for it: each ends the search with its status.
  const struct {
    int models, words, status;
  } limits[] = {{140, 2730, kTooManyModels}, {2730, 40, kTooManyWords}};
  for (const auto& l : limits) {
    SearchMemory small;
    small.capacities.models = l.models;
    small.capacities.words = l.words;
    ASSERT_EQ(OpenASR(grammar.string(), 80000, small), 100);
    EXPECT_EQ(run(small, samples, "long-reading.wav"), l.status) << l.models << " " << l.words;
  }
}

TEST_F(BeamSearchTest, RunningOutOfTimeCellsEndsWithItsStatus) {
  SearchMemory mem;
  mem.capacities.times = 3;
  ASSERT_EQ(OpenASR(grammar_->string(), 80000, mem), 100);
  EXPECT_EQ(run(mem, model_->sequence("ace bad"), "t.wav"), kTimeSpaceFull);
}

TEST_F(BeamSearchTest, NBestCollectsDistinctSequencesBestFirst) {
  SearchMemory mem;
  ASSERT_EQ(OpenASR(grammar_->string(), 80000, mem), 100);
  SetRecoNBest(mem, 1);
  ASSERT_EQ(run(mem, model_->sequence("ace bad"), "n.wav"), eRecoEngineSuccess);
  const NBestList& list = mem.result.nbest;
  ASSERT_GE(list.count, 1);
  for (int i = 1; i < list.count; ++i) {
    EXPECT_GE(list.entries[static_cast<std::size_t>(list.order[static_cast<std::size_t>(i - 1)])].score,
              list.entries[static_cast<std::size_t>(list.order[static_cast<std::size_t>(i)])].score);
  }
  EXPECT_EQ(words(mem), "ace bad");
}

TEST(ObservationScorer, FillerScoreLimitsLevelsAndLengthBonus) {
  ObservationScorer scorer;
  const struct {
    int frame, level, length;
    std::int16_t raw, expected;
  } cases[] = {
      {0, 0, 0, 0, -2330 + 5},           // capped while fewer than 35 frames
      {34, 0, 0, -100, -2330 + 5},
      {35, 0, 0, 0, -150 + 5},           // frame 35: neither cap nor floor
      {35, 0, 0, -30000, -30150 + 5},
      {36, 0, 0, -30000, -3300 + 5},     // floored from frame 36
      {36, -2, 0, -30000, -3300 + 5 - 80},
      {36, 0, 1, -30000, -3300 + 5 + 12},
      {36, 0, 2, -30000, -3300 + 5 + 5},
      {36, 0, 4, -30000, -3300 + 5 + 2},
      {36, 0, 5, -30000, -3300 + 5},
  };
  for (const auto& c : cases) {
    scorer.startFrame(c.frame);
    scorer.setFillerLevel(c.level);
    scorer.setGrammarLength(c.length);
    EXPECT_EQ(scorer.fillerScore(c.raw), c.expected) << c.frame << " " << c.level << " " << c.length;
  }
}

TEST(TraceBackNBest, IdenticalSequencesMergeAndTheListSortsStably) {
  NBestList list;
  const std::int16_t a[] = {1, 2, 3}, b[] = {1, 2}, c[] = {4};
  EXPECT_EQ(TraceBack::nb_uniq(a, 3, -50, list), 100);
  EXPECT_EQ(TraceBack::nb_uniq(b, 2, -20, list), 100);
  EXPECT_EQ(TraceBack::nb_uniq(a, 3, -10, list), 100);  // merges, keeps the higher score
  EXPECT_EQ(TraceBack::nb_uniq(c, 1, -20, list), 100);
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(list.entries[0].score, -10);
  TraceBack::nb_sort(list);
  EXPECT_EQ(list.order[0], 0);
  EXPECT_EQ(list.order[1], 1);  // equal scores keep their order
  EXPECT_EQ(list.order[2], 2);
  for (int i = 0; i < 27; ++i) {
    const std::int16_t w[] = {static_cast<std::int16_t>(100 + i)};
    TraceBack::nb_uniq(w, 1, 0, list);
  }
  const std::int16_t extra[] = {999};
  EXPECT_EQ(TraceBack::nb_uniq(extra, 1, 0, list), 306);
  EXPECT_EQ(list.count, 30);
}

}  // namespace beam_search_test
}  // namespace asr
