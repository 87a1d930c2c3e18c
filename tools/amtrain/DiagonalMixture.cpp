/*
 * Holds a Gaussian mixture, scores feature vectors by the best component and trains it by hard
 * assignment. estimate() creates the first component if there is none and then refines the set;
 * split() adds shifted copies, which a further estimate() fits to their own frames. Variances are
 * clamped to the limits when they are set, and the cached logNorm that score() reads is refreshed
 * after them.
 */
#include "amtrain/DiagonalMixture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "amtrain/FrameStatistics.h"

namespace amtrain {

void DiagonalMixture::setLimits(const std::vector<double>& floor, const std::vector<double>& ceiling) {
  for (std::size_t j = 0; j < floor_.size() && j < floor.size() && j < ceiling.size(); ++j) {
    floor_[j] = std::max(kMinVariance, floor[j]);
    // std::clamp needs a lower limit that is not above the upper, so a ceiling under the floor is
    // lifted to it. Components already held keep their variances until they are next set.
    ceiling_[j] = std::max(floor_[j], ceiling[j]);
  }
}

double DiagonalMixture::limited(double variance, std::size_t j) const {
  return std::clamp(variance, floor_[j], ceiling_[j]);
}

// Must follow each change of weight or variance; a change of mean alone does not affect logNorm.
void DiagonalMixture::normalise(Component& c) {
  double logDet = 0;
  for (double v : c.variance) logDet += std::log(2 * std::numbers::pi * v);
  c.logNorm = std::log(c.weight) - 0.5 * logDet;
}

void DiagonalMixture::reshape(int k, const std::vector<double>& mean, const std::vector<double>& variance) {
  Component& c = components_[static_cast<std::size_t>(k)];
  c.mean = mean;
  for (std::size_t j = 0; j < c.variance.size(); ++j) c.variance[j] = limited(variance[j], j);
  normalise(c);
}

void DiagonalMixture::assign(std::vector<Component> components) {
  components_ = std::move(components);
  for (auto& c : components_) {
    for (std::size_t j = 0; j < c.variance.size(); ++j) c.variance[j] = limited(c.variance[j], j);
    normalise(c);
  }
  heaviestFirst();
}

// score() with `first` looks at the leading components, so this order decides which compete;
// estimate() and split() do not restore it.
void DiagonalMixture::heaviestFirst() {
  std::stable_sort(components_.begin(), components_.end(),
                   [](const Component& a, const Component& b) { return a.weight > b.weight; });
}

double DiagonalMixture::score(const std::int16_t* x, int* best, int first) const {
  // Without components the result stays minus infinity and `best` is not written.
  double top = -std::numeric_limits<double>::infinity();
  const std::size_t count = first < 0 ? components_.size() : std::min(components_.size(), static_cast<std::size_t>(first));
  for (std::size_t k = 0; k < count; ++k) {
    const Component& c = components_[k];
    double s = c.logNorm;
    for (int j = 0; j < dim_; ++j) {
      const double d = x[j] - c.mean[static_cast<std::size_t>(j)];
      s -= 0.5 * d * d / c.variance[static_cast<std::size_t>(j)];
    }
    if (s > top) {
      top = s;
      if (best != nullptr) *best = static_cast<int>(k);
    }
  }
  return top;
}

void DiagonalMixture::initialise(const std::vector<const std::int16_t*>& frames) {
  FrameStatistics acc(dim_);
  for (const auto* x : frames) acc.add(x, dim_);
  Component c;
  c.mean.resize(static_cast<std::size_t>(dim_));
  c.variance.resize(static_cast<std::size_t>(dim_));
  for (std::size_t j = 0; j < c.mean.size(); ++j) {
    c.mean[j] = acc.mean(j);
    c.variance[j] = limited(acc.variance(j), j);
  }
  normalise(c);
  components_ = {c};
}

void DiagonalMixture::reestimate(const std::vector<const std::int16_t*>& frames) {
  std::vector<FrameStatistics> accs(components_.size(), FrameStatistics(dim_));
  for (const auto* x : frames) {
    int best = 0;
    score(x, &best);
    accs[static_cast<std::size_t>(best)].add(x, dim_);
  }
  // Frames of a dropped component go to the others at the next pass; the weights share out the
  // frames of the kept components.
  double total = 0;
  // With 39 dimensions a component needs 78 frames. Counts of 500, 300 and 40 give a total of 800
  // and weights of 0.625 and 0.375; the third is dropped.
  for (const FrameStatistics& a : accs) total += a.count >= 2 * dim_ ? a.count : 0;
  std::vector<Component> kept;
  for (std::size_t k = 0; k < components_.size(); ++k) {
    const FrameStatistics& a = accs[k];
    if (a.count < 2 * dim_) continue;  // too few frames for a variance: the component is dropped
    Component c = components_[k];
    c.weight = a.count / total;
    for (std::size_t j = 0; j < c.mean.size(); ++j) {
      c.mean[j] = a.mean(j);
      c.variance[j] = limited(a.variance(j), j);
    }
    normalise(c);
    kept.push_back(std::move(c));
  }
  // When each component has too few frames the old set stays, so a pass cannot empty the mixture.
  if (!kept.empty()) components_ = std::move(kept);
}

void DiagonalMixture::estimate(const std::vector<const std::int16_t*>& frames, int iterations) {
  if (frames.empty()) return;
  if (components_.empty()) initialise(frames);
  for (int i = 0; i < iterations; ++i) reestimate(frames);
}

void DiagonalMixture::split(int count) {
  while (static_cast<int>(components_.size()) < count && !components_.empty()) {
    auto heaviest = std::max_element(components_.begin(), components_.end(),
                                     [](const Component& a, const Component& b) { return a.weight < b.weight; });
    Component other = *heaviest;
    for (std::size_t j = 0; j < other.mean.size(); ++j) {
      // Identical copies would tie in score(), which keeps the lower index, and the new one would
      // get no frames. A variance of 250000 gives a step of 100, so the means end 200 apart.
      const double step = 0.2 * std::sqrt(other.variance[j]);
      heaviest->mean[j] += step;
      other.mean[j] -= step;
    }
    // Halving keeps the sum of the weights: 0.5 becomes 0.25 twice.
    heaviest->weight /= 2;
    other.weight = heaviest->weight;
    normalise(*heaviest);
    normalise(other);
    // Comes last, since push_back may invalidate `heaviest`.
    components_.push_back(std::move(other));
  }
}

}  // namespace amtrain
