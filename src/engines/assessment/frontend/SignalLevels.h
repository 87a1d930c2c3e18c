#pragma once

#include "engines/assessment/numeric/IntVector.h"

#include <cstdint>

namespace assess {

// Level measures and conditioning of a recording held in an IntVector (1-based samples).
class SignalLevels {
public:
    // Number of samples whose magnitude exceeds 32735.
    static int32_t countNearFullScale(ConstIntVector x);
    // Subtracts the integer mean (the 64-bit sum over n, truncated; nothing for an empty vector).
    static void removeMean(IntVector x);
    // Subtracts the integer mean, then x[u] = x[u+1] - x[u] * 9 / 10 for u = 1..n-1.
    static void removeMeanAndPreEmphasise(IntVector x);
    // Root mean square of samples a*w .. (a+b)*w (w = n / 8), shifted left by 7.
    static int32_t CompEighthMeanSquareInt(ConstIntVector x, int32_t a, int32_t b);
    // The loudness measure: the largest of the eighth-RMS over eighths 1-2, 3-4 and 5-6.
    static int32_t loudness(ConstIntVector x);
    // Every sample becomes (x * 2^30 / ((L * 16) >> 5)) >> 10 (all 0 when the divisor is 0).
    static void normalise(IntVector x, int32_t level);
    // Per frame of 200 samples every 80, the mean magnitude as a Q15 fraction of the loudest
    // frame; nullptr on allocation failure.
    static IntVector CalcIntEnergy_new_SP(ConstIntVector x, int32_t length, int32_t shift);
};

}  // namespace assess
