// Observation scores of emitting states for the beam search, with the
// built-in filler model.
//
// A component's Gaussian score is computed at most once per frame and kept
// in a cache keyed by its mean and its variance together: two densities that
// share a mean but not a variance never share a score.
//
// A density of more than 40 components is a filler density: its score is
// lowered by 150, capped at -2330 during the first 35 frames, floored at
// -3300 from frame 36 on, shifted by 5 + 40 x filler level and raised by a
// bonus for short grammars (12, 5, 2, 2 for 1..4 words).
#pragma once

#include <cstdint>
#include <vector>

#include "engines/recogniser/asr/RecoModels.h"

namespace asr {

class ObservationScorer {
 public:
  static constexpr int kFillerComponents = 40;   // more than this: filler
  static constexpr int kNoFeatures = -10000;

  void attach(const RecoModels* models);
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

  const RecoModels* models_ = nullptr;
  int frame_ = 0;
  std::uint32_t stamp_ = 0;
  std::vector<std::int16_t> cacheScore_;
  std::vector<std::int16_t> cacheVariance_;
  std::vector<std::uint32_t> cacheStamp_;
  std::int32_t fillerLevel_ = 0;
  std::int32_t grammarLength_ = 0;
  std::int32_t fillerDensity_ = -1;
  std::int32_t secondDensity_ = -1;
  std::int32_t fillerModelCode_ = 0;
  std::int32_t secondModelCode_ = 0;
};

}  // namespace asr
