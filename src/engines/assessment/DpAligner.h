#pragma once

#include "engines/assessment/FrameColumns.h"
#include "engines/assessment/IntDpResult.h"
#include "engines/assessment/IntMatrixD.h"

#include <cstdint>

namespace assess {

// Banded, pruned dynamic-programming alignment of the learner frames to the reference frames.
class DpAligner {
public:
    static constexpr int32_t kInfinite = 2097152000;

    // The local distance is Dif0_DP, evaluated on frame-major copies of both matrices.
    // Direction marks of a search: a x b bytes, row by reference frame (0 none, 1 left, 2 up,
    // 4 diagonal), and the final two cost rows.
    struct Search {
        uint8_t* moves = nullptr;
        IntMatrixD* cost = nullptr;
    };

    // nullptr members on allocation failure.
    static Search IntDpSearchPrune(const IntMatrixD& reference, const IntMatrixD& learner);
    // The search and its backtrace; nullptr on allocation failure.
    static IntDpResult* IntDp_Prune(const IntMatrixD& reference, const IntMatrixD& learner);

private:
    static void searchRow(const FrameColumns& reference, int32_t a, const FrameColumns& learner, int32_t b,
                          int32_t i, const int32_t* previous, int32_t* row, uint8_t* moves);
};

}  // namespace assess
