// The weighted squared distance of an observation from a Gaussian component's mean, the inner
// loop of every observation score:
//
//   distance = - sum over j of ((sat16(o[j] - mean[j])^2 + 2^14) >> 15) * inverseVariance[j]
//
// with o, mean and inverseVariance in the models' Q formats (see RecoModels.h) and the result in
// their product's units (the score divides it by 2^10 after). Every form below gives the same bits:
// the sums are exact integers, so their order does not matter.
#pragma once

#include <cstdint>

namespace asr {

class ComponentDistance {
 public:
  using Kernel = std::int64_t (*)(const std::int16_t* observation, const std::int16_t* mean,
                                  const std::int16_t* inverseVariance, int dim);

  // The distance with the fastest form this processor runs.
  static std::int64_t of(const std::int16_t* observation, const std::int16_t* mean,
                         const std::int16_t* inverseVariance, int dim) {
    static const Kernel kernel = fastest();
    return kernel(observation, mean, inverseVariance, dim);
  }

  // The plain loop, one dimension at a time.
  static std::int64_t scalar(const std::int16_t* observation, const std::int16_t* mean,
                             const std::int16_t* inverseVariance, int dim);
  // The form `of` uses, and its name ("avx2" or "scalar").
  static Kernel fastest();
  static const char* fastestName();
};

}  // namespace asr
