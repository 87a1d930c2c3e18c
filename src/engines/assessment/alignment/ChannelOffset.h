#pragma once

#include "engines/assessment/numeric/IntMatrixD.h"

#include <cstdint>
#include <vector>

namespace assess {

// Removes the smoothed per-band level difference between the reference and the warped learner
// over the speech frames.
class ChannelOffset {
public:
    // Reference elements become 2x minus the band's offset, measured over the 1-based frames
    // first..last of both doubled matrices.
    static void apply(IntMatrixD& reference, const IntMatrixD& warped, int32_t first, int32_t last);
    // Per band (row): mean of the reference minus mean of the learner, smoothed over five bands.
    static std::vector<int32_t> IntCalcCC(const std::vector<int64_t>& referenceMeans,
                                          const std::vector<int64_t>& learnerMeans);
};

}  // namespace assess
