#pragma once

#include <cstdint>
#include <vector>

#include "amtrain/FeatureReader.h"
#include "engines/recogniser/asr/engine/JacCompensation.h"

namespace amtrain {

// What the recogniser does to the model's means for one recording before it searches: it
// estimates the noise from the first frames it analyses (the frame source delivers a recording
// from shortly before its speech, so these frames are mostly the start of the speech) and adds
// that noise to every mean in the log mel domain (parallel model combination). The model set
// therefore holds means that fit the recordings after this compensation.
class MeanCompensation {
 public:
  // `noiseCepstrum`: the recogniser's noise estimate for the recording (FeatureSequence::noise).
  MeanCompensation(int staticCount, const std::vector<std::int16_t>& noiseCepstrum);

  // `mean`: static then delta coefficients in feature units.
  std::vector<double> compensated(const std::vector<double>& mean) const;

 private:
  asr::JacCompensation jac_;
};

}  // namespace amtrain
