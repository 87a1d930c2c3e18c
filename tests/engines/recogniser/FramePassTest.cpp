// The per-frame pass: analysis without search before speech, the compensation
// at the onset, the frame limit and the sample range.
#include <gtest/gtest.h>

#include "RecoAudioFixtures.h"
#include "ToneModel.h"
#include "ToneModelFixture.h"
#include "engines/recogniser/asr/engine/EngineOperations.h"
#include "engines/recogniser/asr/engine/EngineStatus.h"
#include "engines/recogniser/asr/engine/FramePass.h"

namespace asr {
namespace frame_pass_test {

using testing::ToneModel;

class FramePassTest : public testing::ToneModelFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenASR(grammar_->string(), 80000, mem_), 100);
    SetRecoJacRate(mem_, 400);
    OpenSearchEngine(mem_);
  }
  // Feeds whole frames of the samples; returns the statuses.
  std::vector<int> feed(const testing::Samples& samples) {
    std::vector<int> statuses;
    for (std::size_t at = 0; at + 160 <= samples.size(); at += 160) {
      statuses.push_back(CallSearchEngine(samples.data() + at, mem_, 0, 1));
    }
    return statuses;
  }

  SearchMemory mem_;
};

TEST_F(FramePassTest, WithoutSpeechFramesAreAnalysedButNotSearched) {
  const auto statuses = feed(ToneModel::faintNoise(160 * 60));
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), eRecoEngineSuccess), 60);
  EXPECT_EQ(mem_.searched, 0);
  EXPECT_EQ(mem_.analysed, 59);  // the first frame only primes the window
  // From the eleventh analysed frame on, 400 means a frame are recompensated round-robin.
  EXPECT_GT(mem_.jac.passes, 0);
}

TEST_F(FramePassTest, EarlySpeechCompensatesEveryMeanAtTheOnset) {
  const auto statuses = feed(ToneModel::tone('a', 160 * 40));
  ASSERT_NE(mem_.detector.SpeechDetected(), 0);
  EXPECT_EQ(mem_.jac.passes, 0);
  EXPECT_EQ(mem_.jac.cursor, mem_.models.meanCount);
  mem_.jac.settleAll(mem_.models);
  EXPECT_NE(mem_.models.means, mem_.models.baseMeans);
  EXPECT_GT(mem_.searched, 0);
  // The search lags the analysis by eleven frames at most; speech started within the first frames.
  EXPECT_GE(mem_.searched, mem_.analysed - 11);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), eRecoEngineSuccess), static_cast<long>(statuses.size()));
}

TEST_F(FramePassTest, MeansSettledWhenFirstScoredAreThoseCompensatedInTheirFrame) {
  // A few means a frame, so that the means are scheduled over many frames of changing noise and
  // several passes before the onset; the reference settles every mean in the frame it is scheduled.
  SearchMemory eager;
  ASSERT_EQ(OpenASR(grammar_->string(), 80000, eager), 100);
  OpenSearchEngine(eager);
  SetRecoJacRate(eager, 3);
  SetRecoJacRate(mem_, 3);
  testing::Samples samples = ToneModel::faintNoise(160 * 30, 5, 200);
  const testing::Samples noise = ToneModel::faintNoise(160 * 30, 9, 40);
  samples.insert(samples.end(), noise.begin(), noise.end());
  const testing::Samples speech = model_->sequence("ace bad");
  samples.insert(samples.end(), speech.begin(), speech.end());
  bool someMeanWasDue = false;
  for (std::size_t at = 0; at + 160 <= samples.size(); at += 160) {
    ASSERT_EQ(CallSearchEngine(samples.data() + at, mem_, 0, 1), CallSearchEngine(samples.data() + at, eager, 0, 1));
    someMeanWasDue = someMeanWasDue || mem_.jac.dueCount() > 0;
    eager.jac.settleAll(eager.models);
    ASSERT_EQ(mem_.search.best(), eager.search.best()) << at / 160;
    ASSERT_EQ(mem_.search.normaliser(), eager.search.normaliser()) << at / 160;
  }
  ASSERT_NE(mem_.detector.SpeechDetected(), 0);
  EXPECT_GT(mem_.jac.passes, 1);
  EXPECT_TRUE(someMeanWasDue);
  mem_.jac.settleAll(mem_.models);
  EXPECT_EQ(mem_.jac.dueCount(), 0);
  EXPECT_EQ(mem_.models.means, eager.models.means);
}

TEST_F(FramePassTest, TheFrameLimitStopsTheSearch) {
  feed(ToneModel::tone('a', 160 * 20));
  ASSERT_NE(mem_.detector.SpeechDetected(), 0);
  mem_.searched = 32767;
  const testing::Samples frame = ToneModel::tone('a', 160);
  EXPECT_EQ(FramePass::MP_CallEachPass(frame.data(), mem_, 1), kFrameLimit);
  EXPECT_EQ(mem_.searched, 32767);
}

TEST_F(FramePassTest, OnlyTheLastNinetySixSamplesOfAFrameSetTheSampleRange) {
  testing::Samples samples(160 * 3, 0);
  samples[160 + 10] = 30000;   // among the first 64 samples of frame 1: never moved into the window's start
  samples[320 + 100] = -20000; // among the last 96 samples of frame 2
  feed(samples);
  EXPECT_EQ(mem_.largestSample, 0);
  EXPECT_EQ(mem_.smallestSample, -20000);
}

}  // namespace frame_pass_test
}  // namespace asr
