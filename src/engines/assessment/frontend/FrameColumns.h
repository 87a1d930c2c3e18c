#pragma once

#include "engines/assessment/numeric/IntMatrixD.h"

#include <cstdint>
#include <vector>

namespace assess {

// A feature matrix copied frame by frame (each frame's bands contiguous) and as it is, with its column means
// taken once, so that the alignment search can evaluate Dif0_DP for many frame pairs quickly.
class FrameColumns {
public:
    explicit FrameColumns(const IntMatrixD& m);

    // Equal to Dif0_DP(a, i, b, j) of the matrices the two were made from. Takes the 32-bit
    // form when every band difference of the two matrices fits in 32 bits, the 64-bit one else.
    static int32_t distance(const FrameColumns& a, int32_t i, const FrameColumns& b, int32_t j);

    // Distances of frame i of a to the frames [first, end) of b into out[first, end), each equal to
    // distance(a, i, b, j): in the 32-bit form sixteen frames at a time with AVX2 where the
    // processor has it, then as distancesPortable.
    static void distances(const FrameColumns& a, int32_t i, const FrameColumns& b, int32_t first, int32_t end,
                          int32_t* out);
    // The same without AVX2: with SSE2 and the 32-bit form eight frames at a time, else one by one.
    static void distancesPortable(const FrameColumns& a, int32_t i, const FrameColumns& b, int32_t first,
                                  int32_t end, int32_t* out);

    // The two forms of the band sum, for any frames: sum of (|x - y - offset| as int32) >> 5,
    // wrapping in 32 bits. `narrowSum` needs every x - y - offset to fit in int32; there both agree.
    static uint32_t wideSum(const int32_t* x, const int32_t* y, int32_t rows, int32_t offset);
    static uint32_t narrowSum(const int32_t* x, const int32_t* y, int32_t rows, int32_t offset);

private:
    // The distances of the frames from first on, in the 32-bit form where it applies, as many as the
    // vector runs take (with AVX2 when avx2); returns the first frame not done.
    static int32_t narrowRuns(const FrameColumns& a, int32_t i, const FrameColumns& b, int32_t first, int32_t end,
                              int32_t* out, bool avx2);

    int32_t rows_;
    int32_t cols_;
    int32_t low_;   // smallest value of the matrix
    int32_t high_;  // largest value of the matrix
    std::vector<int32_t> frames_;  // frame by frame
    std::vector<int32_t> bands_;   // band by band, as in the matrix
    std::vector<int32_t> means_;
};

}  // namespace assess
