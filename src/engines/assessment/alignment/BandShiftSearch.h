#pragma once

#include "engines/assessment/numeric/IntMatrixD.h"

#include <cstdint>

namespace assess {

// Finds the spectral band shift (up to three bands either way) that best matches the reference to
// the warped learner.
class BandShiftSearch {
public:
    // Moves the reference's rows by the best shift and returns |shift| (0..3), or a negative status
    // code on allocation failure.
    static int32_t run(IntMatrixD& reference, const IntMatrixD& warped, int32_t mode);
    // Sum over frames of (frame distance >> 7); 0 when the distances cannot be computed.
    static int64_t ZdiffEvalIntSum(const IntMatrixD& a, const IntMatrixD& b, int32_t mode);
};

}  // namespace assess
