#pragma once

#include "engines/assessment/numeric/IntMatrixD.h"
#include "engines/assessment/files/MetaResult.h"

#include <cstdint>
#include <vector>

namespace assess {

// In-place helpers on feature matrices (bands x frames) used by the alignment stages.
class MatrixOps {
public:
    static void shiftLeft(IntMatrixD& m, int bits);
    static void shiftRight(IntMatrixD& m, int bits);
    // Adds v to every row of the 1-based frames first..last (clipped to the matrix).
    static void addToFrames(IntMatrixD& m, int32_t first, int32_t last, int32_t v);
    // Per frame (1-based, slot 0 unused) the 64-bit mean over all rows.
    static std::vector<int32_t> frameMeans(const IntMatrixD& m);
    // The three-frame smoothed frame means (first and last frame 0), 1-based.
    static std::vector<int32_t> smoothedFrameMeans(const IntMatrixD& m);
    // Largest of s over the 1-based frames first..last clipped to s, starting from `from`.
    static int32_t peak(const std::vector<int32_t>& s, int32_t first, int32_t last, int32_t from);
    // Clamps a 1-based frame number into 1..frames.
    static int32_t clampFrame(int32_t f, int32_t frames);
    // Integer mean of the given columns (0-based) of in, written into column c of out.
    static void meanColumns(const IntMatrixD& in, const std::vector<int32_t>& columns, IntMatrixD& out,
                            int32_t c);
};

}  // namespace assess
