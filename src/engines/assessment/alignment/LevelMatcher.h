#pragma once

#include "engines/assessment/numeric/IntMatrixD.h"

#include <cstdint>
#include <vector>

namespace assess {

// Brings the reference and the warped learner features to comparable levels, frame by frame,
// and takes their frame levels R and W.
class LevelMatcher {
public:
    // Steps: mask at the common floor, peak clamp, frame levels, raise the quieter frame, << 3.
    static void match(IntMatrixD& reference, IntMatrixD& warped, std::vector<int32_t>& referenceLevel,
                      std::vector<int32_t>& learnerLevel);
    // Every element x << 11 becomes max(x - (floor << 11), 6710886) * 4, then >> 13.
    static void ApplyIntMask(IntMatrixD& m, int32_t floor);
    // The rise of the quieter frame: the level difference times its relative level plus 0.2 (Q25).
    static int32_t Intesearch(int32_t difference, int32_t relative);
    static void Intperframeenergy_new(IntMatrixD& reference, IntMatrixD& warped,
                                      const std::vector<int32_t>& referenceLevel,
                                      const std::vector<int32_t>& learnerLevel, int32_t floor);
};

}  // namespace assess
