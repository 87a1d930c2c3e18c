#pragma once

#include "engines/assessment/frontend/FrameColumns.h"
#include "engines/assessment/alignment/IntDpResult.h"
#include "engines/assessment/numeric/IntMatrixD.h"

#include <cstdint>
#include <vector>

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

    // The learner frames [first, end) that reference frame i may meet: those within 0.4 of either
    // length from the diagonal.
    struct Band {
        int32_t first;
        int32_t end;
    };
    static Band bandOf(int32_t a, int32_t b, int32_t i);

private:
    // What every row of one search reads, and its working space.
    struct RowInput {
        const FrameColumns& reference;
        const FrameColumns& learner;
        int32_t a;
        int32_t b;
        std::vector<int32_t>* distances;  // b values: the row's frame distances, reused row by row
    };
    static void searchRow(const RowInput& in, int32_t i, const int32_t* previous, int32_t* row, uint8_t* moves);
};

}  // namespace assess
