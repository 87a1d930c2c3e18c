/*
 * Scores an observation against one mixture density by walking its component records in
 * `mixtures`. Each record picks a mean and a variance vector, and `mode` decides whether the
 * component scores are maximised, log-added or limited to one. Record indices are used without a
 * range check, so the models must satisfy what the loader's consistency check demands.
 */
#include "engines/recogniser/asr/GaussianScore.h"
#include "engines/recogniser/asr/Saturate.h"

#include <algorithm>

#include "engines/recogniser/asr/FixedPointMath.h"
#include "engines/recogniser/asr/GaussianDistance.h"

namespace asr {
namespace {

// Score of one component: weighted squared distance, Gaussian constant and log weight.
std::int64_t componentScore(const std::int16_t* observation, const std::int16_t* record, int dim, const RecoModels& m) {
  const std::int16_t weight = record[0];
  const std::int16_t* mean = m.means.data() + static_cast<std::size_t>(record[1]) * dim;
  const std::int16_t* variance = m.variances.data() + static_cast<std::size_t>(record[2]) * dim;
  return distanceScore(weightedDistanceAll(observation, mean, variance, dim), m.gconsts[record[2]]) + weight;
}

}  // namespace

std::int16_t hlr_gauss_obs_score_f(const std::int16_t* observation, int density, int mode, int& component, int dim,
                                   const RecoModels& models) {
  const std::int16_t* record = models.mixtures.data() + models.densityPositions[density];
  const int n = record[0];
  if (mode == kGaussOneComponent && (component < 0 || component >= n)) return -32768;
  const int first = mode == kGaussOneComponent ? component : 0;
  const int last = mode == kGaussOneComponent ? component + 1 : n;
  std::int64_t result = -32768;
  for (int k = first; k < last; ++k) {
    // The offset skips the count and three values per component, so k = 2 starts at record + 7.
    const std::int64_t score = componentScore(observation, record + 1 + 3 * k, dim, models);
    if (mode == kGaussLogAdd) {
      // The first score replaces the floor value instead of being added to it.
      result = k == first ? sat16(score) : hlr_logsum(static_cast<std::int16_t>(result), sat16(score));
    } else if (score > result) {
      // Ties keep the lower index, because only a strictly greater score wins.
      result = score;
      if (mode == kGaussBestComponent) component = k;
    }
  }
  return sat16(result);
}

}  // namespace asr
