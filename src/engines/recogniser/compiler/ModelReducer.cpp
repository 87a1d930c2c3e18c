/*
 * Walks the flex's HMM list once per set, copies the transition records it meets and renumbers the
 * densities, means and variances they lead to, so that unused ones drop out. addHmm asks
 * compiledDensity for each state's density, which asks compiledNumber for each mean and variance.
 * The maps hold -1 for a number not met yet and its compiled number afterwards. The results are
 * complete once reduce has returned true.
 */
#include "engines/recogniser/compiler/ModelReducer.h"

bool ModelReducer::reduce(const CRecoFlex& flex) {
  const ModelSet& models = flex.models();
  *this = ModelReducer();
  densityMap_.assign(models.densityCount(), -1);
  meanMap_.assign(models.meanCount(), -1);
  varianceMap_.assign(models.varianceCount(), -1);
  // The last silence value is the transition record and the others are densities, so the list's
  // length equals the state count: 4 values mean 3 emitting states. A loaded set has at least 2.
  const auto& silence = models.silence();
  const std::vector<int32_t> silenceDensities(silence.begin(), silence.end() - 1);
  for (int32_t s = 0; s < models.config().setCount; ++s) {
    if (!addHmm(models, static_cast<int32_t>(silence.size()), silence.back(), silenceDensities)) {
      return false;
    }
    // Silence has taken the place of entry 0, so entry h of set s becomes HMM s * size + h.
    for (size_t h = 1; h < flex.hmms().size(); ++h) {
      const auto& entry = flex.hmms()[h];
      const int32_t record = models.transitionNumber(entry.phone, s);
      const int32_t states = models.stateCount(record);
      if (states < 2) return false;
      std::vector<int32_t> densities;
      for (int32_t k = 0; k + 1 < states; ++k) {
        densities.push_back(models.density(entry.phone, entry.left, entry.right, k, s));
      }
      if (!addHmm(models, states, record, densities)) return false;
    }
  }
  return true;
}

bool ModelReducer::addHmm(const ModelSet& models, int32_t states, int32_t record,
                          const std::vector<int32_t>& densities) {
  // A negative record has state count -1 and fails here, before it could serve as an index.
  if (models.stateCount(record) != states) return false;
  if (transitionMap_.size() <= static_cast<size_t>(record)) transitionMap_.resize(record + 1, -1);
  if (transitionMap_[record] < 0) {
    // A position, not a number: after a first record of 3 states, which takes 9 values, the next
    // starts at 9.
    transitionMap_[record] = static_cast<int32_t>(transitions_.size());
    auto values = models.transitionRecord(models.transitionPosition(record));
    transitions_.insert(transitions_.end(), values.begin(), values.end());
  }
  HmmRecord hmm{transitionMap_[record], {}};
  for (int32_t d : densities) {
    int32_t compiled = compiledDensity(models, d);
    if (compiled < 0) return false;
    hmm.densities.push_back(compiled);
  }
  hmms_.push_back(std::move(hmm));
  return true;
}

int32_t ModelReducer::compiledDensity(const ModelSet& models, int32_t density) {
  if (density < 0 || density >= models.densityCount()) return -1;
  if (densityMap_[density] >= 0) return densityMap_[density];
  Density out;
  if (!models.components(density, out.components)) return -1;
  for (auto& c : out.components) {
    // components has checked both numbers against the counts that size the maps.
    c.mean = compiledNumber(meanMap_, meanSources_, c.mean);
    c.variance = compiledNumber(varianceMap_, varianceSources_, c.variance);
  }
  densityMap_[density] = static_cast<int32_t>(densities_.size());
  densities_.push_back(std::move(out));
  return densityMap_[density];
}

// Numbers 7, 3, 7 in turn give 0, 1, 0 and leave 7, 3 in sources.
int32_t ModelReducer::compiledNumber(std::vector<int32_t>& map, std::vector<int32_t>& sources,
                                     int32_t number) {
  if (map[number] < 0) {
    map[number] = static_cast<int32_t>(sources.size());
    sources.push_back(number);
  }
  return map[number];
}
