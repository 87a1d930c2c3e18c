/*
 * Turns a feature vector and a density index into a 16-bit score. score reads the density's record
 * and takes one of three paths: the filler, the batch for twenty dimensions, or the loop over
 * single components. Cached entries are not cleared from frame to frame; one counts only while its
 * stamp equals stamp_, which startFrame advances. Call attach first, then settleMeansWith if means
 * are to be compensated, then startFrame before the first score.
 */
#include "engines/recogniser/asr/engine/ObservationScorer.h"
#include "engines/recogniser/asr/Saturate.h"

#include <algorithm>

#include "engines/recogniser/asr/GaussianDistance.h"

namespace asr {
namespace {

int lengthBonus(std::int32_t length) {
  switch (length) {
    case 1: return 12;
    case 2: return 5;
    case 3:
    case 4: return 2;
    default: return 0;
  }
}

std::int64_t anyDimension(const std::int16_t* features, const std::int16_t* mean, const std::int16_t* inverseVariance,
                          int dim) {
  return weightedDistanceAllFast(features, mean, inverseVariance, dim);
}

// Ignores the dimension and reads twenty values from each vector, so attach selects it only for
// models of that size where AVX2 is present.
std::int64_t twentyDimensions(const std::int16_t* features, const std::int16_t* mean,
                              const std::int16_t* inverseVariance, int) {
  return weightedDistance20Avx2(features, mean, inverseVariance);
}

}  // namespace

void ObservationScorer::attach(const RecoModels* models) {
  models_ = models;
  // The same sums as weightedDistanceAllFast, without its choice made again for every component.
  distance_ = models != nullptr && models->dim() == 20 && engines::hasAvx2() ? twentyDimensions : anyDimension;
  // Derived from the chosen pointer, so densityBest runs under exactly the conditions that allow
  // the twenty-dimension distance.
  batched_ = distance_ == twentyDimensions;
  const std::size_t means = models ? static_cast<std::size_t>(models->meanCount) : 0;
  cacheScore_.assign(means, -32767);
  cacheVariance_.assign(means, -1);
  cacheStamp_.assign(means, 0);
  const std::size_t densities = models ? models->densityPositions.size() : 0;
  densityScore_.assign(densities, -32767);
  densityStamp_.assign(densities, 0);
  rowStart_.assign(batched_ ? densities : 0, -1);
  rowSettled_.assign(batched_ ? densities : 0, JacCompensation::kNeverSettled);
  rowOffsets_.clear();
  rowTerms_.clear();
  // The entries' stamps are 0 as well, so they look current until startFrame moves stamp_ to 1; a
  // density scored before that would give the -32767 placeholder.
  stamp_ = 0;
  fillerStamp_ = 0;
  filler_.forget();
  // Attaching drops the compensation, so settleMeansWith has to follow attach, not precede it.
  jac_ = nullptr;
  writableModels_ = nullptr;
}

void ObservationScorer::settleMeansWith(JacCompensation* jac, RecoModels* models) {
  jac_ = jac;
  writableModels_ = models;
  // The counts belong to the previous compensation's schedule; kept, they could make densityBest
  // skip settling that the new one still owes.
  std::fill(rowSettled_.begin(), rowSettled_.end(), JacCompensation::kNeverSettled);
}

void ObservationScorer::startFrame(int frame) {
  frame_ = frame;
  // After 2^32 frames an old stamp could equal a new one. Restarting at 1 keeps 0 as the mark of
  // an entry not yet scored.
  if (++stamp_ == 0) {  // wrapped: clear the stamps once
    std::fill(cacheStamp_.begin(), cacheStamp_.end(), 0);
    std::fill(densityStamp_.begin(), densityStamp_.end(), 0);
    fillerStamp_ = 0;
    stamp_ = 1;
  }
}

void ObservationScorer::forgetFiller() {
  fillerDensity_ = -1;
  secondDensity_ = -1;
  fillerModelCode_ = 0;
  secondModelCode_ = 0;
}

int ObservationScorer::components(int density) const {
  return models_->mixtures[static_cast<std::size_t>(models_->densityPositions[static_cast<std::size_t>(density)])];
}

// Each mean has one cache slot, tagged with the variance last used. A mean scored with variance 3,
// then with 4, in one frame is computed twice, and the second score replaces the first.
std::int16_t ObservationScorer::componentScore(const std::int16_t* features, int mean, int variance) {
  const std::size_t m = static_cast<std::size_t>(mean);
  if (cached(mean, variance)) return cacheScore_[m];
  // Settling can rewrite the mean in place, so it comes before the distance reads it.
  settle(mean);
  const int dim = models_->dim();
  const std::int16_t* mu = models_->means.data() + m * static_cast<std::size_t>(dim);
  const std::int16_t* iv = models_->variances.data() + static_cast<std::size_t>(variance) * static_cast<std::size_t>(dim);
  const std::int16_t s = sat16(distanceScore(distance_(features, mu, iv, dim),
                                             models_->gconsts[static_cast<std::size_t>(variance)]));
  cacheStamp_[m] = stamp_;
  cacheVariance_[m] = static_cast<std::int16_t>(variance);
  cacheScore_[m] = s;
  return s;
}

std::int16_t ObservationScorer::densityBestOneByOne(const std::int16_t* features, const std::int16_t* components,
                                                    int count) {
  std::int32_t best = -32768;
  for (int k = 0; k < count; ++k) {
    // Components are triples of weight, mean and variance. In -10, 5, 7, -20, 6, 7 the second (k =
    // 1) starts at word 3: weight -20, mean 6, variance 7.
    const std::int16_t* c = components + 3 * k;
    best = std::max<std::int32_t>(best, componentScore(features, c[1], c[2]) + c[0]);
  }
  return sat16(best);
}

std::size_t ObservationScorer::rowsOf(std::size_t density, const std::int16_t* components, int count) {
  if (rowStart_[density] >= 0) return static_cast<std::size_t>(rowStart_[density]);
  const auto dim = static_cast<std::size_t>(models_->dim());
  // The start is kept as an index because later densities append to the same vectors and may move
  // their storage. With dimension 20, mean 5 gets offset 100.
  rowStart_[density] = static_cast<std::int32_t>(rowOffsets_.size());
  for (int k = 0; k < count; ++k) {
    const std::int16_t* c = components + 3 * k;
    rowOffsets_.push_back(VectorOffsets{static_cast<std::size_t>(c[1]) * dim, static_cast<std::size_t>(c[2]) * dim});
    rowTerms_.push_back(ComponentTerms{c[0], models_->gconsts[static_cast<std::size_t>(c[2])]});
  }
  return static_cast<std::size_t>(rowStart_[density]);
}

std::int16_t ObservationScorer::densityBest(const std::int16_t* features, std::size_t density,
                                            const std::int16_t* components, int count) {
  const auto n = static_cast<std::size_t>(std::max(count, 0));
  // Settling has to finish before the batch below reads the means. score sends larger densities to
  // the filler, so n is at most 40 and fits pendingDistances_.
  if (jac_ != nullptr && jac_->dueSince(rowSettled_[density])) {
    for (std::size_t k = 0; k < n; ++k) settle(components[3 * k + 1]);
  }
  const std::size_t first = rowsOf(density, components, count);
  weightedDistances20Avx2(features, models_->means.data(), models_->variances.data(), rowOffsets_.data() + first, n,
                          pendingDistances_.data());
  return bestComponentScore(pendingDistances_.data(), rowTerms_.data() + first, n);
}

// Raw -2000 at frame 10, level 0 and one word: -2150, capped to -2330, then -2325, then -2313. At
// frame 40 the cap is gone and the result is -2133. Frame 35 has neither cap nor floor.
std::int16_t ObservationScorer::fillerScore(std::int16_t raw) const {
  std::int32_t r = raw - 150;
  if (frame_ < 35) r = std::min(r, -2330);
  if (frame_ >= 36) r = std::max(r, -3300);
  r = sat16(r);
  r = sat16(r + 5 + 40 * fillerLevel_);
  return sat16(r + lengthBonus(grammarLength_));
}

std::int16_t ObservationScorer::fillerRaw(const std::int16_t* features, int density) {
  // The density is compared too, so a second filler density in the same frame is scored afresh.
  // Only the raw score is kept; level and length are applied at each call.
  if (fillerStamp_ == stamp_ && filler_.density() == density) return fillerRawScore_;
  if (filler_.density() != density) filler_.prepare(*models_, density);
  if (jac_ != nullptr) filler_.settle(*jac_, *writableModels_);
  fillerRawScore_ = filler_.best(features);
  fillerStamp_ = stamp_;
  return fillerRawScore_;
}

std::int16_t ObservationScorer::score(const std::int16_t* features, int density, int modelCode) {
  if (features == nullptr) return kNoFeatures;
  const std::int16_t* record = models_->mixtures.data() + models_->densityPositions[static_cast<std::size_t>(density)];
  const int count = record[0];
  if (count > kFillerComponents) {
    const std::int16_t raw = fillerRaw(features, density);
    fillerDensity_ = density;
    fillerModelCode_ = modelCode;
    return fillerScore(raw);
  }
  const auto d = static_cast<std::size_t>(density);
  if (densityStamp_[d] != stamp_) {
    densityScore_[d] = batched_ ? densityBest(features, d, record + 1, count) : densityBestOneByOne(features, record + 1, count);
    densityStamp_[d] = stamp_;
  }
  const std::int16_t s = densityScore_[d];
  // Densities of 36 to 40 components are scored as ordinary ones but remembered as second, even
  // when the score came from the cache.
  if (count >= 36) {
    secondDensity_ = density;
    secondModelCode_ = modelCode;
  }
  return s;
}

}  // namespace asr
