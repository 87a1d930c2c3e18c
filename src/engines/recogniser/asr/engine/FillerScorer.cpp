#include "engines/recogniser/asr/engine/FillerScorer.h"
#include "engines/recogniser/asr/Saturate.h"

#include <algorithm>

#include "engines/recogniser/asr/GaussianDistance.h"

namespace asr {
namespace {

constexpr int kSpan = 8;  // dimensions added up between two looks at the limit

// The dimensions of the head distances: as many whole spans as fit, at most two.
int headDims(int dim) { return std::min(dim / kSpan, 2) * kSpan; }

}  // namespace

void FillerScorer::prepare(const RecoModels& models, int density) {
  models_ = &models;
  density_ = density;
  lead_ = 0;
  settledAt_ = JacCompensation::kNeverSettled;
  distancesGrow_ = std::none_of(models.variances.begin(), models.variances.end(), [](std::int16_t v) { return v < 0; });
  const std::int16_t* record = models.mixtures.data() + models.densityPositions[static_cast<std::size_t>(density)];
  components_.resize(static_cast<std::size_t>(record[0]));
  offsets_.resize(components_.size());
  limits_.resize(components_.size());
  for (std::size_t k = 0; k < components_.size(); ++k) {
    const std::int16_t* c = record + 1 + 3 * k;
    Component& out = components_[k];
    out.weight = c[0];
    out.mean = c[1];
    out.variance = c[2];
    out.gconst = models.gconsts[static_cast<std::size_t>(c[2])];
    const auto dim = static_cast<std::size_t>(models.dim());
    offsets_[k] = VectorOffsets{static_cast<std::size_t>(c[1]) * dim, static_cast<std::size_t>(c[2]) * dim};
    // weight + sat16(distanceScore(D)) <= best exactly when distanceScore(D) <= best - weight
    // (for best - weight within the 16-bit range), that is when
    // D >= 513 - (2 (best - weight) + 2 + gconst) x 1024.
    limits_[k] = 513 - (2 - 2 * std::int64_t{c[0]} + out.gconst) * 1024;
  }
  const auto [lightest, heaviest] = std::minmax_element(
      components_.begin(), components_.end(), [](const Component& a, const Component& b) { return a.weight < b.weight; });
  lightest_ = lightest == components_.end() ? 0 : lightest->weight;
  heaviest_ = heaviest == components_.end() ? 0 : heaviest->weight;
}

void FillerScorer::settle(JacCompensation& jac, RecoModels& models) {
  if (!jac.dueSince(settledAt_)) return;
  for (const Component& c : components_) jac.settle(models, c.mean);
}

void FillerScorer::headDistances(const std::int16_t* features) {
  const std::int16_t* means = models_->means.data();
  const std::int16_t* variances = models_->variances.data();
  heads_.resize(components_.size());
  if (headDims(models_->dim()) == 2 * kSpan) {
    weightedDistances16(features, means, variances, offsets_.data(), offsets_.size(), heads_.data());
  } else {
    for (std::size_t k = 0; k < offsets_.size(); ++k) {
      heads_[k] = weightedDistance8(features, means + offsets_[k].mean, variances + offsets_[k].inverseVariance);
    }
  }
}

void FillerScorer::shortlist(std::size_t lead, std::int32_t best) {
  candidates_.resize(components_.size());  // no longer than the density, from then on
  std::size_t n = 0;
  if (best - lightest_ < 32767 && best - heaviest_ >= -32768) {
    // Every room is within the 16-bit range: the heads alone rule out.
    n = listUnderLimits(heads_.data(), limits_.data(), 2048 * std::int64_t{best}, components_.size(), candidates_.data());
    n = static_cast<std::size_t>(std::remove(candidates_.begin(), candidates_.begin() + static_cast<std::ptrdiff_t>(n),
                                             static_cast<std::int32_t>(lead)) -
                                 candidates_.begin());
  } else {
    for (std::size_t k = 0; k < components_.size(); ++k) {
      candidates_[n] = static_cast<std::int32_t>(k);
      n += static_cast<std::size_t>(k != lead && !headRulesOut(k, best));
    }
  }
  candidateCount_ = n;
}

bool FillerScorer::mayBeat(const std::int16_t* features, std::size_t k, std::int32_t best,
                           std::int32_t& score) const {
  const Component& c = components_[k];
  const std::int32_t room = best - c.weight;
  if (room >= 32767) return false;
  const int dim = models_->dim();
  const std::int16_t* mu = models_->means.data() + static_cast<std::size_t>(c.mean) * static_cast<std::size_t>(dim);
  const std::int16_t* iv = models_->variances.data() + static_cast<std::size_t>(c.variance) * static_cast<std::size_t>(dim);
  std::int64_t distance = 0;
  if (distancesGrow_ && room >= -32768) {
    const std::int64_t limit = limits_[k] - 2048 * std::int64_t{best};
    // The distance over the head's dimensions is not smaller than over a span of them.
    int from = headDims(dim);
    if (from > 0) {
      distance = heads_[k];
      if (distance >= limit) return false;
    }
    for (; from + kSpan <= dim; from += kSpan) {
      distance += weightedDistance8(features + from, mu + from, iv + from);
      if (distance >= limit) return false;
    }
    distance += weightedDistanceFrom(features, mu, iv, from, dim);
  } else {
    distance = weightedDistanceAll(features, mu, iv, dim);
  }
  score = sat16(distanceScore(distance, c.gconst)) + c.weight;
  return true;
}

void FillerScorer::consider(const std::int16_t* features, std::size_t k, std::int32_t& best, int& lead) const {
  std::int32_t score = 0;
  if (mayBeat(features, k, best, score) && score > best) {
    best = score;
    lead = static_cast<int>(k);
  }
}

std::int16_t FillerScorer::best(const std::int16_t* features) {
  const int count = static_cast<int>(components_.size());
  const int start = lead_ < count ? lead_ : 0;
  std::int32_t best = -32768;
  int lead = start;
  if (distancesGrow_ && headDims(models_->dim()) > 0) {
    // The lead first, then the components its score leaves in the running, in the same order as
    // below: a component the heads rule out at some best stay ruled out at every higher one.
    headDistances(features);
    const auto first = static_cast<std::size_t>(start);
    if (!headRulesOut(first, best)) consider(features, first, best, lead);
    shortlist(first, best);
    for (std::size_t i = 0; i < candidateCount_; ++i) {
      const std::int32_t k = candidates_[i];
      if (!headRulesOut(static_cast<std::size_t>(k), best)) consider(features, static_cast<std::size_t>(k), best, lead);
    }
  } else {
    for (int i = 0; i < count; ++i) {
      const int k = i == 0 ? start : (i <= start ? i - 1 : i);
      consider(features, static_cast<std::size_t>(k), best, lead);
    }
  }
  lead_ = lead;
  return sat16(best);
}

}  // namespace asr
