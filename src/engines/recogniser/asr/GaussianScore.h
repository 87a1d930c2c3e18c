// Log-likelihood of an observation under a mixture density of the loaded
// models, in Q6 natural-log units.
#pragma once

#include <cstdint>

#include "engines/recogniser/asr/RecoModels.h"

namespace asr {

enum GaussScoreMode : int {
  kGaussBestComponent = 0,  // best component; its index is written to `component`
  kGaussLogAdd = 1,         // log-add of all components
  kGaussOneComponent = 2,   // only the component given in `component`
};

// observation: dim values. Scores saturate to the 16-bit range; a component
// outside the density (mode 2) scores -32768.
std::int16_t hlr_gauss_obs_score_f(const std::int16_t* observation, int density, int mode, int& component, int dim,
                                   const RecoModels& models);

}  // namespace asr
