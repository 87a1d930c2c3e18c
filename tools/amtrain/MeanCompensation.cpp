/*
 * Applies the recogniser's own noise compensation to one mean at a time, so that training can see
 * a mean as the search would for a given recording. The constructor prepares the noise once;
 * compensated() then leaves that state unchanged and can be called for many means.
 */
#include "amtrain/MeanCompensation.h"

#include <algorithm>
#include <cmath>

#include "engines/recogniser/asr/FeatureFrontEnd.h"
#include "engines/recogniser/asr/RecoModels.h"

namespace amtrain {
namespace {

std::int16_t clamp16(double v) { return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L)); }

}  // namespace

MeanCompensation::MeanCompensation(int staticCount, const std::vector<std::int16_t>& noiseCepstrum) {
  asr::FrontEndSettings settings;
  asr::dim_p2_init(staticCount, settings);
  jac_.configure(settings);
  std::copy_n(noiseCepstrum.begin(), std::min<std::size_t>(noiseCepstrum.size(), static_cast<std::size_t>(staticCount)),
              jac_.noiseCepstrum.begin());
  // Needs the cepstrum copied just above, from which it derives the log mel noise.
  asr::cos_transform(jac_.noiseCepstrum.data(), jac_.noiseLogMel.data(), jac_.staticSettings());
}

std::vector<double> MeanCompensation::compensated(const std::vector<double>& mean) const {
  asr::RecoModels models;
  models.meanCount = 1;
  for (double v : mean) models.baseMeans.push_back(clamp16(v));
  models.means = models.baseMeans;
  jac_.jac_one_mean(models, 0);
  return {models.means.begin(), models.means.end()};
}

}  // namespace amtrain
