// The post-utterance channel adaptation on recognised tone sequences.
#include <gtest/gtest.h>

#include "EngineRunner.h"
#include "RecoAudioFixtures.h"
#include "ToneModel.h"
#include "ToneModelFixture.h"
#include "engines/recogniser/asr/engine/ConfidenceDetails.h"
#include "engines/recogniser/asr/engine/EngineOperations.h"
#include "engines/recogniser/asr/engine/EngineStatus.h"
#include "engines/recogniser/asr/engine/JacUpdate.h"

namespace asr {
namespace jac_update_test {

using testing::ToneModel;

class JacUpdateTest : public testing::ToneModelFixture {
 protected:
  // Opens an engine that adapts whatever the confidence, and recognises the samples.
  void recognise(SearchMemory& mem, const testing::Samples& samples, const std::string& name) {
    // The ASSERT macros leave only this helper, not the calling test. A test that depends on a
    // good recognition therefore checks the result itself.
    ASSERT_EQ(OpenASR(grammar_->string(), 80000, mem), 100);
    SetRecoCM(-32768, 20, mem);
    const auto wav = *folder_ / name;
    ToneModel::writeRecording(wav, samples);
    ASSERT_EQ(testing::runUtterance(mem, wav), eRecoEngineSuccess);
  }

  // The recording through a channel that lifts low frequencies and cuts high ones.
  static testing::Samples tilted(const testing::Samples& x) {
    // Each output is half the sum of the sample and 0.9 of the one before it. A constant 1000
    // becomes 950, while samples alternating between 1000 and -1000 shrink to 50. The total weight
    // of 0.95 keeps the result inside 16 bits.
    testing::Samples y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) y[i] = static_cast<std::int16_t>((x[i] + (i ? 0.9 * x[i - 1] : 0)) / 2);
    return y;
  }

  // The difference of two channel entries cancels a level shift common to all of them and leaves
  // only the slope.
  static int tilt(const SearchMemory& mem) { return mem.jac.channel[2] - mem.jac.channel[22]; }
};

TEST_F(JacUpdateTest, MovesTheChannelTowardAnOffsetOfTheRecording) {
  // The plain recording is the reference: its own slope need not be zero, so only the difference
  // between the two engines shows the effect of the filter.
  SearchMemory plain, filtered;
  recognise(plain, model_->sequence("ace bad"), "plain.wav");
  recognise(filtered, tilted(model_->sequence("ace bad")), "tilted.wav");
  ASSERT_EQ(testing::recognisedWords(filtered), "ace bad");
  EXPECT_EQ(JAC_update(plain), 0);
  EXPECT_EQ(JAC_update(filtered), 0);
  EXPECT_GT(tilt(filtered), tilt(plain));
  EXPECT_EQ(filtered.jac.statsWeight, 19660);
  EXPECT_EQ(filtered.cm.computed, 1);
  EXPECT_GT(filtered.phoneConfidenceCount, 0);
  const std::string details = GetDetails(filtered);
  // rfind with position 0 matches only at the start of the string, so this is a prefix test.
  EXPECT_EQ(details.rfind("{ [ace (", 0), 0u) << details;
  EXPECT_NE(details.find(" [bad ("), std::string::npos) << details;
}

TEST_F(JacUpdateTest, ShortOrUnalignableUtterancesAreNotAdapted) {
  SearchMemory mem;
  recognise(mem, model_->sequence("ace bad"), "short.wav");
  const auto channel = mem.jac.channel;
  // The frame count is put back after the first refusal, so that the second can only come from the
  // number of models.
  const std::int16_t searched = mem.searched;
  mem.searched = 1;
  EXPECT_EQ(JAC_update(mem), 9);
  mem.searched = searched;
  mem.result.modelCount = 125;  // more than the alignment network holds
  EXPECT_EQ(JAC_update(mem), 9);
  EXPECT_EQ(mem.cm.components[0], -30000);
  EXPECT_EQ(mem.jac.channel, channel);
  EXPECT_EQ(GetDetails(mem).rfind("{ 35 | 35} <", 0), 0u);
}

TEST_F(JacUpdateTest, AFillerPathIsScoredAndRestored) {
  SearchMemory mem;
  recognise(mem, model_->sequence("edc dce"), "filler.wav");
  // The word sequence fits no sentence of the grammar. The test is only meaningful if the result
  // carries flags below 2, hence the ASSERT.
  ASSERT_LT(mem.result.flags, 2);
  const auto channel = mem.jac.channel;
  // The result is 0 here although nothing is adapted: the score and the details are filled in,
  // while the channel stays as it was.
  EXPECT_EQ(JAC_update(mem), 0);
  EXPECT_EQ(mem.jac.channel, channel);
  EXPECT_EQ(GetConfidenceScore(mem), -400);
  EXPECT_EQ(GetDetails(mem), "{ 10 | 10}<");
}

TEST(JacUpdateSteps, BackwardPassOfAOneStateModel) {
  // One emitting state with self-loop log(1/2) and exit log(1/2); two frames scoring 0.
  const std::int16_t transition[] = {2, 0, -44, -44};
  const std::int16_t densities[] = {0};
  HmmView hmm{transition, densities, 2};
  std::int16_t obs[2] = {0, 0}, beta[4] = {}, scales[3] = {};
  // Two frames on one emitting state allow a single path: enter at 0, stay at -44, leave at -44,
  // together -88. The exact value is 128 * ln(1/2), about -88.7, so the tolerance covers the
  // rounding.
  const std::int64_t score = JacUpdate::EM_beta(obs, beta, 2, hmm, scales);
  EXPECT_NEAR(score, -88, 2);  // stay once and leave: 2 x ln(1/2) in Q6
}

}  // namespace jac_update_test
}  // namespace asr
