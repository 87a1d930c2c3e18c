#pragma once

#include <cstdint>

#include "engines/assessment/numeric/IntMatrixD.h"

namespace assess {

// An alignment path of the learner recording against the reference: the
// two-row cost matrix of the search, and per path cell the 1-based reference
// and learner frame numbers, from the first cell to the last. The record and
// both arrays are tracked blocks.
struct IntDpResult {
    IntMatrixD* cost;
    std::int32_t* referenceFrames;
    std::int32_t* learnerFrames;
    std::int32_t length;
};

// Releases both index arrays, the cost matrix and the record; nullptr is ignored.
void FreeIntDpResult(IntDpResult* result);

}  // namespace assess
