#pragma once

#include "engines/assessment/numeric/IntMatrixD.h"

#include <cstdint>

namespace assess {

// The spectral-change measure of a feature matrix, logged for diagnosis only.
class SpectralChange {
public:
    static int64_t soundincent(const IntMatrixD& features);
    // Prints both measures when both matrices have more than 4 frames.
    static void log(const IntMatrixD& reference, const IntMatrixD& learner, int fluency = 0);
};

}  // namespace assess
