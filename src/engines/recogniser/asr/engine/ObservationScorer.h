// Observation scores of emitting states for the beam search, with the
// built-in filler model.
//
// A density's score is kept for the frame (states that share a density are
// scored once). For models of twenty dimensions with AVX2, a density's
// components are scored together, their distances four at a time; otherwise
// one by one, each component's Gaussian score kept for the frame in a cache
// keyed by its mean and its variance together (two densities that share a
// mean but not a variance never share a score). Both give the same scores.
//
// A filler density is scored once per frame by a FillerScorer (the same score
// as trying every component in full). Means are settled with the noise
// compensation (when one is given) the first time they are scored.
//
// A density of more than 40 components is a filler density: its score is
// lowered by 150, capped at -2330 during the first 35 frames, floored at
// -3300 from frame 36 on, shifted by 5 + 40 x filler level and raised by a
// bonus for short grammars (12, 5, 2, 2 for 1..4 words).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engines/recogniser/asr/GaussianDistance.h"
#include "engines/recogniser/asr/RecoModels.h"
#include "engines/recogniser/asr/engine/FillerScorer.h"
#include "engines/recogniser/asr/engine/JacCompensation.h"

namespace asr {

class ObservationScorer {
 public:
  static constexpr int kFillerComponents = 40;   // more than this: filler
  static constexpr int kNoFeatures = -10000;

  void attach(const RecoModels* models);
  // Means are compensated lazily by `jac`: `models` is the same set as attached, writable.
  void settleMeansWith(JacCompensation* jac, RecoModels* models);
  // Starts a frame: every cached score becomes unknown.
  void startFrame(int frame);

  // gauss_obs_score_f: the score of `density` for the features (nullptr: -10000).
  // modelCode is the code of the symbol being scored (kept for the filler).
  std::int16_t score(const std::int16_t* features, int density, int modelCode);
  int components(int density) const;

  void setFillerLevel(std::int32_t level) { fillerLevel_ = level; }
  std::int32_t fillerLevel() const { return fillerLevel_; }
  void setGrammarLength(std::int32_t length) { grammarLength_ = length; }
  std::int32_t grammarLength() const { return grammarLength_; }

  // Adjusts a raw filler score for the frame (exposed for tests).
  std::int16_t fillerScore(std::int16_t raw) const;

  // Resets what is remembered about filler densities (engine open).
  void forgetFiller();
  std::int32_t fillerDensity() const { return fillerDensity_; }
  std::int32_t fillerModelCode() const { return fillerModelCode_; }
  std::int32_t secondModelCode() const { return secondModelCode_; }

 private:
  std::int16_t componentScore(const std::int16_t* features, int mean, int variance);
  bool cached(int mean, int variance) const {
    const auto m = static_cast<std::size_t>(mean);
    return cacheStamp_[m] == stamp_ && cacheVariance_[m] == variance;
  }
  void settle(int mean) {
    if (jac_ != nullptr) jac_->settle(*writableModels_, mean);
  }
  // The best weighted component score of a density's `count` components (weight, mean, variance
  // each), component by component through componentScore.
  std::int16_t densityBestOneByOne(const std::int16_t* features, const std::int16_t* components, int count);
  // The same score with every component's distance computed, four at a time, none taken from the
  // cache (twenty dimensions with AVX2 only; the trained models' means each belong to one density).
  std::int16_t densityBest(const std::int16_t* features, std::size_t density, const std::int16_t* components,
                           int count);
  // The first of a density's rows in rowOffsets_ and rowTerms_, laid out the first time it is scored.
  std::size_t rowsOf(std::size_t density, const std::int16_t* components, int count);
  // The raw (unadjusted) score of a filler density, once per frame.
  std::int16_t fillerRaw(const std::int16_t* features, int density);

  // A component's weighted distance for the models' dimension, chosen once when they are attached.
  using Distance = std::int64_t (*)(const std::int16_t* features, const std::int16_t* mean,
                                    const std::int16_t* inverseVariance, int dim);

  const RecoModels* models_ = nullptr;
  Distance distance_ = nullptr;
  JacCompensation* jac_ = nullptr;
  RecoModels* writableModels_ = nullptr;
  FillerScorer filler_;
  std::uint32_t fillerStamp_ = 0;  // the frame of fillerRawScore_
  std::int16_t fillerRawScore_ = 0;
  int frame_ = 0;
  std::uint32_t stamp_ = 0;
  bool batched_ = false;  // densityBest, not densityBestOneByOne
  // densityBest's components, density after density: their vectors' offsets, and their weights and
  // Gaussian constants (neither changes while the models are attached; the means' values do).
  std::vector<VectorOffsets> rowOffsets_;
  std::vector<ComponentTerms> rowTerms_;
  std::vector<std::int32_t> rowStart_;  // per density, -1 until laid out
  // Per density, the compensation's schedule count when its means were last all settled (see
  // JacCompensation::dueSince).
  std::vector<std::uint64_t> rowSettled_;
  std::array<std::int64_t, kFillerComponents> pendingDistances_{};
  std::vector<std::int16_t> cacheScore_;
  std::vector<std::int16_t> cacheVariance_;
  std::vector<std::uint32_t> cacheStamp_;
  std::vector<std::int16_t> densityScore_;
  std::vector<std::uint32_t> densityStamp_;  // the frame of densityScore_
  std::int32_t fillerLevel_ = 0;
  std::int32_t grammarLength_ = 0;
  std::int32_t fillerDensity_ = -1;
  std::int32_t secondDensity_ = -1;
  std::int32_t fillerModelCode_ = 0;
  std::int32_t secondModelCode_ = 0;
};

}  // namespace asr
