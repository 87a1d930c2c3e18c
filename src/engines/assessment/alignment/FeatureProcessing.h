#pragma once

#include "engines/assessment/numeric/IntMatrixD.h"
#include "engines/assessment/files/MetaResult.h"

#include <cstdint>

namespace assess {

// Preparation of the feature matrices for the alignment search.
class FeatureProcessing {
public:
    // Lifts quiet long words of the reference towards its loudest level.
    static void Intperwordenergy(IntMatrixD& reference, const MetaResult& meta);
    // Every frame: the largest of row 0 and rows 2..14; the mean of the peaks of both halves.
    static int32_t CalcIntMatrixDMMRange(const IntMatrixD& m, int32_t firstRow, int32_t endRow);
    // A processed copy (level to `top`, floor, peak clamp, Q28); nullptr on allocation failure.
    static IntMatrixD* IntFeatureProcess(const IntMatrixD& m, int32_t top);
    // Per frame: clamp around the frame mean, re-centre, floor, shift left by c - b.
    static void IntMakePeak_new(IntMatrixD& m, int32_t floor, int32_t b, int32_t c);
    // A copy of the processed learner moved by one band towards the reference when the band
    // profiles correlate better that way; nullptr on allocation failure.
    static IntMatrixD* bandShiftedCopy(const IntMatrixD& reference, const IntMatrixD& learner);
};

}  // namespace assess
