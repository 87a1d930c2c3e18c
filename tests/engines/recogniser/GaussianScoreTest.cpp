/*
 * Checks the integer score of an observation under a Gaussian mixture against floating-point
 * arithmetic and at its limits. The tests build the same small model in memory and score it
 * through hlr_gauss_obs_score_f in three modes. The component argument works both ways:
 * best-component mode writes the winner to it, one-component mode reads it.
 */
#include "engines/recogniser/asr/GaussianScore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>


namespace asr {
namespace gaussian_score_test {

constexpr int kDim = 4;

// Two densities over three means and two variances: density 0 has one
// component, density 1 three.
RecoModels twoDensities() {
  RecoModels m;
  m.staticCount = kDim / 2;
  m.means = {0, 0, 0, 0, 3000, -2000, 500, 100, -8000, 4000, 0, 0};
  m.variances = {2048, 2048, 4096, 1024, 512, 1024, 2048, 4096};
  m.gconsts = {300, -200};
  // At its position a density has a component count, then weight, mean index and variance index
  // per component: position 4 holds 3, then (-70, 0, 1), (-90, 1, 0) and (-110, 2, 1).
  m.mixtures = {1, -40, 0, 0, 3, -70, 0, 1, -90, 1, 0, -110, 2, 1};
  m.densityPositions = {0, 4};
  m.meanCount = 3;
  m.varianceCount = 2;
  m.densityCount = 2;
  return m;
}

// Double-precision form of one component's score.
double reference(const std::int16_t* obs, const RecoModels& m, int weight, int mean, int variance) {
  double sum = 0;
  for (int j = 0; j < kDim; ++j) {
    const double d = obs[j] - m.means[mean * kDim + j];
    sum -= d * d / 32768.0 * m.variances[variance * kDim + j];
  }
  // The gconst belongs to the variance. For an all-zero observation, density 0 gives (0 - 300) / 2
  // - 40 = -190.
  return (sum / 1024.0 - m.gconsts[variance]) / 2.0 + weight;
}

TEST(GaussianScore, MatchesTheDoubleReference) {
  const RecoModels m = twoDensities();
  const std::int16_t observations[][kDim] = {{0, 0, 0, 0}, {2900, -1900, 400, 200}, {-5000, 1000, 30, -30}};
  for (const auto& obs : observations) {
    int component = -1;
    EXPECT_NEAR(hlr_gauss_obs_score_f(obs, 0, kGaussBestComponent, component, kDim, m), reference(obs, m, -40, 0, 0), 2.0);
    component = 2;
    EXPECT_NEAR(hlr_gauss_obs_score_f(obs, 1, kGaussOneComponent, component, kDim, m), reference(obs, m, -110, 2, 1), 2.0);
  }
}

TEST(GaussianScore, ModesChooseLogAddOrBestComponent) {
  const RecoModels m = twoDensities();
  const std::int16_t obs[kDim] = {2900, -1900, 400, 200};
  std::vector<std::int16_t> scores;
  for (int k = 0; k < 3; ++k) {
    int c = k;
    scores.push_back(hlr_gauss_obs_score_f(obs, 1, kGaussOneComponent, c, kDim, m));
    EXPECT_EQ(c, k);  // mode 2 leaves the component alone
  }
  const auto best = std::max_element(scores.begin(), scores.end());
  int chosen = -1;
  // The scores are about -97, -241 and -1455: component 1 has the nearest mean, but its gconst of
  // 300 against -200 lets component 0 win.
  EXPECT_EQ(hlr_gauss_obs_score_f(obs, 1, kGaussBestComponent, chosen, kDim, m), *best);
  EXPECT_EQ(chosen, best - scores.begin());
  int unused = 0;
  // Scores are logarithms in steps of 1/64, so the two lesser components raise -97 only to about
  // -90.
  const std::int16_t sum = hlr_gauss_obs_score_f(obs, 1, kGaussLogAdd, unused, kDim, m);
  double expected = 0;
  for (std::int16_t s : scores) expected += std::exp(s / 64.0);
  EXPECT_GE(sum, *best);
  EXPECT_NEAR(sum, 64.0 * std::log(expected), 2.0);
}

TEST(GaussianScore, OneComponentDensityScoresAlikeInAllModes) {
  const RecoModels m = twoDensities();
  const std::int16_t obs[kDim] = {100, -300, 50, 7};
  int c0 = -1, c1 = 0, c2 = 0;
  const std::int16_t s0 = hlr_gauss_obs_score_f(obs, 0, kGaussBestComponent, c0, kDim, m);
  EXPECT_EQ(hlr_gauss_obs_score_f(obs, 0, kGaussLogAdd, c1, kDim, m), s0);
  EXPECT_EQ(hlr_gauss_obs_score_f(obs, 0, kGaussOneComponent, c2, kDim, m), s0);
  EXPECT_EQ(c0, 0);
  // Density 0 has only component 0, so index 1 must yield the floor score.
  int outside = 1;
  EXPECT_EQ(hlr_gauss_obs_score_f(obs, 0, kGaussOneComponent, outside, kDim, m), -32768);
}

TEST(GaussianScore, FarObservationsSaturate) {
  RecoModels m = twoDensities();
  // With these variances the score before clamping is about -2 million.
  m.variances.assign(8, 32767);
  const std::int16_t obs[kDim] = {32767, -32768, 32767, -32768};
  int c = 0;
  EXPECT_EQ(hlr_gauss_obs_score_f(obs, 0, kGaussBestComponent, c, kDim, m), -32768);
  // Log-adding saturated components stays near the floor instead of wrapping round.
  EXPECT_LT(hlr_gauss_obs_score_f(obs, 1, kGaussLogAdd, c, kDim, m), -32600);
}

}  // namespace gaussian_score_test
}  // namespace asr
