/*
 * Computes a complete acoustic model set from formulas, so the same arguments give the same
 * models. Variances come first, then the transitions, means and densities of the phones, then
 * silence, and last the quantisation classes over the finished list of means. Densities point to
 * means and variances by position, so entries may be appended but not moved. The filler reuses
 * means of earlier phones and therefore cannot be phone 0.
 */
#include "PlaceholderModels.h"

#include <cmath>

namespace {
constexpr int kStatic = 10;
constexpr int kDim = 2 * kStatic;
constexpr int kSets = 2;
constexpr int kComponents = 2;
constexpr int kFillerComponents = 48;
// The lowest 16-bit value stands for a transition that cannot happen, as the logarithm of zero has
// no finite value.
constexpr int16_t kNone = -32768;
constexpr int kClasses = 16;

// Natural-log probability in Q6.
int16_t logQ6(double p) { return static_cast<int16_t>(std::lround(std::log(p) * 64.0)); }

// A left-to-right transition record with `emitting` states, each staying with probability 0.6.
std::vector<int16_t> leftToRight(int emitting) {
  const int n = emitting + 1;
  // The record holds the state count including the exit, one entry score per emitting state (0,
  // the logarithm of 1, for the first), then a row per emitting state. Three states give 1 + 3 +
  // 12 = 16 values; the first row is -33, -59, kNone, kNone, from the logarithms of 0.6 and 0.4
  // times 64.
  std::vector<int16_t> record{static_cast<int16_t>(n), 0};
  for (int j = 1; j < emitting; ++j) record.push_back(kNone);
  for (int i = 0; i < emitting; ++i) {
    for (int j = 0; j < n; ++j) {
      record.push_back(j == i ? logQ6(0.6) : j == i + 1 ? logQ6(0.4) : kNone);
    }
  }
  return record;
}

// A mean derived from the phone, state, component and set numbers.
std::vector<int16_t> placeholderMean(size_t phone, int state, int component, int set) {
  std::vector<int16_t> mean(kDim);
  for (int j = 0; j < kStatic; ++j) {
    double angle = 0.9 * static_cast<double>(phone) + 1.7 * j + 0.5 * state + 0.3 * component;
    // The size stays within 1260, well inside 16 bits. A later set has the same curve lowered by
    // 60, and the second half of the vector is a quarter of the first.
    double v = 1200.0 * std::sin(angle) / (1.0 + 0.2 * j) - 60.0 * set;
    mean[j] = static_cast<int16_t>(std::lround(v));
    mean[j + kStatic] = static_cast<int16_t>(std::lround(v / 4.0));
  }
  return mean;
}

std::vector<int16_t> placeholderVariance(int kind) {
  std::vector<int16_t> inverse(kDim);
  // Kind 0 runs from 96 to 132 and kind 2 from 128 to 164, with the same ten values in both
  // halves.
  for (int j = 0; j < kDim; ++j) inverse[j] = static_cast<int16_t>(96 + 16 * kind + 4 * (j % kStatic));
  return inverse;
}
}  // namespace

ModelSetWriter::Description PlaceholderModels::build(size_t phoneCount, size_t fillerPhone) {
  ModelSetWriter::Description d;
  d.config = ModelSet::Config{kDim, kStatic, 0, 0, 0, kSets, 0, 0, 0};
  for (int kind = 0; kind < 3; ++kind) {
    d.variances.push_back(placeholderVariance(kind));
    d.gconsts.push_back(static_cast<int16_t>(-40 * kind));
  }
  // A density record is its component count followed by weight, mean and variance for each
  // component, so two components take 7 values and the filler's 48 take 145. Mean numbers are
  // narrowed to 16 bits and must stay below 32768.
  auto addDensity = [&d](const std::vector<std::pair<int16_t, int32_t>>& components, int variance) {
    std::vector<int16_t> record{static_cast<int16_t>(components.size())};
    for (auto [weight, mean] : components) {
      record.insert(record.end(), {weight, static_cast<int16_t>(mean), static_cast<int16_t>(variance)});
    }
    d.densities.push_back(record);
  };
  // Phone densities in monophone order: phone by phone, set by set, state by state.
  std::vector<int32_t> firstMeans;
  for (size_t p = 0; p < phoneCount; ++p) {
    const int emitting = p == fillerPhone ? 1 : 3;
    d.transitions.push_back(leftToRight(emitting));
    for (int s = 0; s < kSets; ++s) {
      for (int k = 0; k < emitting; ++k) {
        if (p == fillerPhone) {
          std::vector<std::pair<int16_t, int32_t>> parts;
          for (int c = 0; c < kFillerComponents; ++c) {
            // Steps of 7 spread the filler over many phones and wrap at the end of the list. With
            // 39 ordinary phones there are 234 first means, so c = 34 gives 238 and picks entry 4.
            parts.emplace_back(logQ6(1.0 / kFillerComponents),
                               firstMeans[static_cast<size_t>(c * 7) % firstMeans.size()]);
          }
          addDensity(parts, 2);
          continue;
        }
        std::vector<std::pair<int16_t, int32_t>> parts;
        for (int c = 0; c < kComponents; ++c) {
          // The mean's number is read before the mean is appended, so it is the position the mean
          // is about to take.
          parts.emplace_back(logQ6(1.0 / kComponents), static_cast<int32_t>(d.means.size()));
          if (c == 0) firstMeans.push_back(static_cast<int32_t>(d.means.size()));
          d.means.push_back(placeholderMean(p, k, c, s));
        }
        addDensity(parts, k % 2);
      }
    }
  }
  // Silence: its own transition record after the phones' and three low-energy states.
  d.transitions.push_back(leftToRight(3));
  for (int k = 0; k < 3; ++k) {
    std::vector<int16_t> quiet(kDim, static_cast<int16_t>(-800 + 50 * k));
    // The density number is taken before the density is added. The weight of 0 below is the
    // logarithm of 1, for a single component.
    d.silence.push_back(static_cast<int16_t>(d.densities.size()));
    addDensity({{0, static_cast<int32_t>(d.means.size())}}, 2);
    d.means.push_back(quiet);
  }
  // The silence list ends with a transition record number after its three density numbers, so this
  // must follow the loop.
  d.silence.push_back(static_cast<int16_t>(d.transitions.size() - 1));
  // Quantisation classes: mean i in class i mod 16, each centroid the average of its class.
  d.centroidLength = kDim;
  d.centroids.assign(kClasses, std::vector<int16_t>(kDim, 0));
  std::vector<std::vector<int32_t>> sums(kClasses, std::vector<int32_t>(kDim, 0));
  std::vector<int32_t> counts(kClasses, 0);
  for (size_t i = 0; i < d.means.size(); ++i) {
    const int c = static_cast<int>(i % kClasses);
    d.classes.push_back(static_cast<int16_t>(c));
    ++counts[c];
    for (int j = 0; j < kDim; ++j) sums[c][j] += d.means[i][j];
  }
  for (int c = 0; c < kClasses; ++c) {
    // A class without means, possible with fewer than 16 means in total, keeps its zero centroid
    // and avoids a division by zero.
    for (int j = 0; j < kDim && counts[c] > 0; ++j) {
      d.centroids[c][j] = static_cast<int16_t>(sums[c][j] / counts[c]);
    }
  }
  return d;
}
