#pragma once

#include <cstdint>

#include "engines/assessment/numeric/IntMatrixD.h"

namespace assess {

// Frame distances of the alignment and the scoring, on Q28 feature matrices
// with one band per row (20 rows) and one frame per column.

// Distance between column i of a and column j of b, after a level offset that
// grows with the smaller of the two column means.
std::int32_t Dif0_DP(const IntMatrixD* a, std::int32_t i, const IntMatrixD* b, std::int32_t j);

// One weighted distance per column of b (a and b have the same shape); mode 1
// selects the wider dead zone. The fourth argument is not read. nullptr on
// allocation failure.
IntVector Dif_Eval_IntVec(const IntMatrixD* a, const IntMatrixD* b, std::int32_t mode, std::int32_t unused);

}  // namespace assess
