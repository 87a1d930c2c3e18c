/*
 * Tries seven vertical placements of the reference against the warped learner and keeps the one
 * with the smallest summed distance. The reference is copied once with three repeated edge rows on
 * each side, so each placement is just a view at another row offset, with no further copying of
 * the matrix.
 */
#include "engines/assessment/alignment/BandShiftSearch.h"

#include "engines/assessment/AStatusCode.h"
#include "engines/assessment/memory/BlockChain.h"
#include "engines/assessment/alignment/FrameDistance.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace assess {

int64_t BandShiftSearch::ZdiffEvalIntSum(const IntMatrixD& a, const IntMatrixD& b, int32_t mode) {
    IntVector d = Dif_Eval_IntVec(&a, &b, mode, 1);
    if (!d) return 0;
    int64_t sum = 0;
    for (int32_t c = 1; c <= IntVectorSize(d); ++c) sum += d[c] >> 7;
    FreeIntVector(d);
    return sum;
}

int32_t BandShiftSearch::run(IntMatrixD& reference, const IntMatrixD& warped, int32_t mode) {
    const int32_t rows = reference.rows, cols = reference.cols;
    IntMatrixD* padded = CreateIntMatrixD(rows + 6, cols);
    if (!padded) return kAStatusShiftMatrixAlloc;
    const size_t rowBytes = sizeof(int32_t) * static_cast<size_t>(cols);
    for (int32_t r = 0; r < rows + 6; ++r) {
        // Padded row r holds reference row r - 3, so offset 3 is the unshifted reference. At
        // offset 5, view row 0 is reference row 2 and the last two rows repeat the final band.
        const int32_t source = std::clamp(r - 3, 0, rows - 1);
        std::memcpy(padded->data + static_cast<size_t>(r) * cols, reference.data + static_cast<size_t>(source) * cols,
                    rowBytes);
    }
    int32_t best = 0;
    int64_t bestSum = 0;
    for (int32_t o = 0; o <= 6; ++o) {
        const IntMatrixD view{rows, cols, padded->data + static_cast<size_t>(o) * cols};
        const int64_t sum = ZdiffEvalIntSum(view, warped, mode);
        // A failed evaluation returns 0, which would otherwise win as the smallest sum.
        if (chain_error()) {
            FreeIntMatrixD(padded);
            return kAStatusShiftSearchAlloc;
        }
        // The strict comparison gives ties to the lowest offset.
        if (o == 0 || sum < bestSum) {
            bestSum = sum;
            best = o;
        }
    }
    std::memcpy(reference.data, padded->data + static_cast<size_t>(best) * cols, rowBytes * rows);
    FreeIntMatrixD(padded);
    return std::abs(best - 3);
}

}  // namespace assess
