#pragma once
#include <cstdint>
#include <vector>

#include "engines/recogniser/compiler/CRecoFlex.h"

// Picks from the model set only what the compiled HMM list uses, renumbered densely in order of
// first use: transition records, densities, means and variances.
class ModelReducer {
 public:
  struct HmmRecord {
    int32_t transitionPosition;      // in the compiled transition data
    std::vector<int32_t> densities;  // compiled density numbers
  };
  struct Density {
    std::vector<ModelSet::Component> components;  // compiled mean/variance numbers
  };

  // False when a transition record, a state's density or a number is missing or inconsistent.
  bool reduce(const CRecoFlex& flex);

  const std::vector<HmmRecord>& hmms() const { return hmms_; }  // set by set, silence first
  const std::vector<int16_t>& transitions() const { return transitions_; }
  const std::vector<Density>& densities() const { return densities_; }
  const std::vector<int32_t>& meanSources() const { return meanSources_; }  // model-set numbers
  const std::vector<int32_t>& varianceSources() const { return varianceSources_; }

 private:
  bool addHmm(const ModelSet& models, int32_t states, int32_t record,
              const std::vector<int32_t>& densities);
  int32_t compiledDensity(const ModelSet& models, int32_t density);
  static int32_t compiledNumber(std::vector<int32_t>& map, std::vector<int32_t>& sources,
                                int32_t number);

  std::vector<HmmRecord> hmms_;
  std::vector<int16_t> transitions_;
  std::vector<Density> densities_;
  std::vector<int32_t> meanSources_, varianceSources_;
  std::vector<int32_t> transitionMap_, densityMap_, meanMap_, varianceMap_;
};
