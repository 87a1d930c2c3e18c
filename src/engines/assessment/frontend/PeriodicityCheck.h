#pragma once

#include "engines/assessment/numeric/IntMatrixD.h"
#include "engines/assessment/numeric/IntVector.h"

#include <cstdint>

namespace assess {

// Judges noise by the voicing (periodicity) of the learner's two loudest stretches.
class PeriodicityCheck {
public:
    // The noise state (0, 1 or 2) given the learner features, the learner samples as loaded (after
    // the lead-in cut, before conditioning) and the endpoint offset. Runs only for more than 20
    // frames; otherwise returns 0.
    static int noiseState(const IntMatrixD& learnerFeatures, ConstIntVector loaded, int32_t offset);

    // Per frame, the sum of feature rows 4 to 13; nullptr on allocation failure.
    static IntVector IntCalcSubEng(const IntMatrixD& features);
    // Mean periodicity (Q16) around positions a, a + 120 and a + 240 of x.
    static int32_t computehighcorr(ConstIntVector x, int32_t a);
    // Normalised autocorrelation (Q16) of the window p[0..255] at the lag, 0 or 52 for windows
    // with few mean crossings.
    static int32_t ComputeAutoCorrelation1(const int32_t* p, int32_t length, int32_t lag);
};

}  // namespace assess
