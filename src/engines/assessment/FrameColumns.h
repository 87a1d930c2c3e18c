#pragma once

#include "engines/assessment/IntMatrixD.h"

#include <cstdint>
#include <vector>

namespace assess {

// A feature matrix copied frame by frame (each frame's bands contiguous) with its column means
// taken once, so that the alignment search can evaluate Dif0_DP for many frame pairs quickly.
class FrameColumns {
public:
    explicit FrameColumns(const IntMatrixD& m);

    // Equal to Dif0_DP(a, i, b, j) of the matrices the two were made from.
    static int32_t distance(const FrameColumns& a, int32_t i, const FrameColumns& b, int32_t j);

private:
    int32_t rows_;
    std::vector<int32_t> frames_;
    std::vector<int32_t> means_;
};

}  // namespace assess
