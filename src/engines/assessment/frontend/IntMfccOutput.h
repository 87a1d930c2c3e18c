#pragma once

#include "engines/assessment/numeric/IntMatrixD.h"
#include "engines/assessment/numeric/IntVector.h"

namespace assess {

// The features of one recording (F frames of 200 samples every 80).
struct IntMfccOutput {
    // 20 bands (lowest first) x F frames: normalised log band energies in Q15,
    // each between 3277 and 655360 (0.1 and 20.0).
    IntMatrixD* features;
    // 20 x F: the linear filterbank outputs before the logarithm (Q10).
    IntMatrixD* bandEnergies;
    // 1 x F: per frame the 64-bit sum of the squared samples >> 30, before windowing.
    IntMatrixD* frameEnergies;
    // F entries carried along; the engine does not use them.
    IntVector perFrame;
};

// Releases the four members and the record; nullptr is ignored.
void FreeIntMfccOutput(IntMfccOutput* output);

}  // namespace assess
