/*
 * Scores how strongly a feature matrix changes over time by comparing each pair of neighbouring
 * frames with the pair after it, and prints the scores of two matrices side by side.
 */
#include "engines/assessment/frontend/SpectralChange.h"
#include "engines/EngineConsole.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace assess {

int64_t SpectralChange::soundincent(const IntMatrixD& x) {
    int64_t total = 0;
    for (int32_t j = 0; j + 3 < x.cols; ++j) {
        int64_t frame = 0;
        for (int32_t r = 0; r < std::min(13, x.rows); ++r) {
            const int64_t a = std::llabs(static_cast<int64_t>(x.at(r, j + 1) >> 5) + (x.at(r, j) >> 5) -
                                         (x.at(r, j + 2) >> 5) - (x.at(r, j + 3) >> 5));
            // Small changes are dropped and large ones capped, per row and then per frame. One row
            // differing by 10000000 leaves the frame at 0; two such rows add 20000000 >> 10 =
            // 19531.
            if (a > 8388608) frame += std::min<int64_t>(a, 16777216);
        }
        if (frame < 16777216) frame = 0;
        total += std::min<int64_t>(frame, 67108864) >> 10;
    }
    return total;
}

void SpectralChange::log(const IntMatrixD& reference, const IntMatrixD& learner, int fluency) {
    if (reference.cols <= 4 || learner.cols <= 4) return;
    engines::console("===%f %f : D1 D2 disfluent, disf %d\n", soundincent(reference) / 16384.0,
                soundincent(learner) / 16384.0, fluency);
}

}  // namespace assess
