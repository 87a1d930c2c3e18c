// The search's observation scores: each component's Gaussian score is computed
// once per frame and cached under its mean and its variance together.
#include <gtest/gtest.h>

#include "engines/recogniser/asr/GaussianScore.h"
#include "engines/recogniser/asr/engine/ObservationScorer.h"

namespace asr {
namespace observation_scorer_test {

constexpr int kScorerDim = 4;

// Two means and two variances. Densities 0 and 1 share mean 0 with different
// variances; density 2 mixes mean 1 with variance 0 and mean 0 with variance 1.
RecoModels sharedMean() {
  RecoModels m;
  m.staticCount = kScorerDim / 2;
  m.means = {0, 0, 0, 0, 3000, -2000, 500, 100};
  m.variances = {2048, 2048, 4096, 1024, 512, 1024, 2048, 4096};
  m.gconsts = {300, -200};
  m.mixtures = {1, 0, 0, 0, 1, 0, 0, 1, 2, -30, 1, 0, -50, 0, 1};
  m.densityPositions = {0, 4, 8};
  m.meanCount = 2;
  m.varianceCount = 2;
  m.densityCount = 3;
  return m;
}

// The uncached score of the density's best component.
std::int16_t uncached(const std::int16_t* obs, int density, const RecoModels& m) {
  int component = -1;
  return hlr_gauss_obs_score_f(obs, density, kGaussBestComponent, component, kScorerDim, m);
}

TEST(ObservationScorerCache, AMeanSharedWithAnotherVarianceIsScoredUnderEach) {
  const RecoModels m = sharedMean();
  ObservationScorer scorer;
  scorer.attach(&m);
  const std::int16_t observations[][kScorerDim] = {{100, -300, 50, 7}, {2900, -1900, 400, 200}};
  int frame = 40;
  for (const auto& obs : observations) {
    scorer.startFrame(frame++);
    ASSERT_NE(uncached(obs, 0, m), uncached(obs, 1, m));
    // Alternating densities within one frame: every answer is its own density's score.
    for (const int density : {0, 1, 0, 2, 1, 2}) EXPECT_EQ(scorer.score(obs, density, 0), uncached(obs, density, m)) << density;
  }
}

TEST(ObservationScorerCache, AScoreHoldsForItsFrameAndIsRenewedInTheNext) {
  const RecoModels m = sharedMean();
  ObservationScorer scorer;
  scorer.attach(&m);
  const std::int16_t first[kScorerDim] = {100, -300, 50, 7};
  const std::int16_t second[kScorerDim] = {2900, -1900, 400, 200};
  ASSERT_NE(uncached(first, 1, m), uncached(second, 1, m));
  scorer.startFrame(40);
  const std::int16_t kept = scorer.score(first, 1, 0);
  // Computed once in the frame: the cached score answers however the features are passed again.
  EXPECT_EQ(scorer.score(second, 1, 0), kept);
  scorer.startFrame(41);
  EXPECT_EQ(scorer.score(second, 1, 0), uncached(second, 1, m));
}

// One density of 36 components (the size that names the confidence's second model), every component
// mean 0 with variance 0 and its own weight.
RecoModels wideDensity() {
  RecoModels m = sharedMean();
  m.mixtures = {36};
  for (int k = 0; k < 36; ++k) m.mixtures.insert(m.mixtures.end(), {static_cast<std::int16_t>(-k), 0, 0});
  m.densityPositions = {0};
  m.densityCount = 1;
  return m;
}

TEST(ObservationScorerCache, AWideDensityScoredAgainInItsFrameStillNamesItsModel) {
  const RecoModels m = wideDensity();
  ObservationScorer scorer;
  scorer.attach(&m);
  const std::int16_t obs[kScorerDim] = {100, -300, 50, 7};
  scorer.startFrame(40);
  const std::int16_t first = scorer.score(obs, 0, 7);
  EXPECT_EQ(first, uncached(obs, 0, m));
  EXPECT_EQ(scorer.secondModelCode(), 7);
  // The kept score answers the next symbol of the frame, which is named all the same.
  EXPECT_EQ(scorer.score(obs, 0, 9), first);
  EXPECT_EQ(scorer.secondModelCode(), 9);
}

}  // namespace observation_scorer_test
}  // namespace asr
