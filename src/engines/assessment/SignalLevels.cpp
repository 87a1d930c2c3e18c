/*
 * Measures and adjusts the level of a recording: its offset, loudness, scale and per-frame energy.
 * Vectors are 1-based, with samples in x[1] to x[n]. The methods keep no state between calls, and
 * normalise takes its level from the caller instead of measuring it. Sums are 64-bit so that long
 * inputs do not overflow.
 */
#include "engines/assessment/SignalLevels.h"

#include "engines/assessment/FixedPoint.h"

#include <algorithm>
#include <cstdlib>

namespace assess {

int32_t SignalLevels::countNearFullScale(ConstIntVector x) {
    const int32_t n = IntVectorSize(x);
    int32_t count = 0;
    for (int32_t i = 1; i <= n; ++i) count += std::abs(x[i]) > 32735 ? 1 : 0;
    return count;
}

void SignalLevels::removeMean(IntVector x) {
    const int32_t n = IntVectorSize(x);
    int64_t sum = 0;
    for (int32_t i = 1; i <= n; ++i) sum += x[i];
    const auto mean = static_cast<int32_t>(n > 0 ? sum / n : 0);
    for (int32_t i = 1; i <= n; ++i) x[i] -= mean;
}

void SignalLevels::removeMeanAndPreEmphasise(IntVector x) {
    removeMean(x);
    const int32_t n = IntVectorSize(x);
    // Ascending order matters, because x[u + 1] must still hold its mean-free value when it is
    // read. The last sample has no successor and keeps its value. For 100 followed by 200, x[1]
    // becomes 200 - 90 = 110.
    for (int32_t u = 1; u < n; ++u) x[u] = x[u + 1] - x[u] * 9 / 10;
}

int32_t SignalLevels::CompEighthMeanSquareInt(ConstIntVector x, int32_t a, int32_t b) {
    const int32_t n = IntVectorSize(x);
    const int32_t w = n / 8;
    int64_t sum = 0;
    for (int32_t i = std::max(1, a * w); i <= std::min(n, (a + b) * w); ++i)
        sum += static_cast<int64_t>(x[i]) * x[i];
    // For a >= 1 the range includes both ends, hence b * w + 1 samples. The shift by 14 is undone
    // by 7 after the root, so the result is a root mean square in steps of 128: a constant 1280
    // gives 1638400 >> 14 = 100, root 10, then 1280.
    const int64_t mean = (sum / (b * w + 1)) >> 14;
    return IntSqrt(static_cast<int32_t>(std::min<int64_t>(mean, INT32_MAX))) << 7;
}

int32_t SignalLevels::loudness(ConstIntVector x) {
    return std::max({CompEighthMeanSquareInt(x, 1, 2), CompEighthMeanSquareInt(x, 3, 2),
                     CompEighthMeanSquareInt(x, 5, 2)});
}

namespace {

constexpr int32_t kExactInDouble = 1 << 22;  // |x| * 2^30 + divisor < 2^53 below it

// True when every sample lies strictly within +-kExactInDouble.
bool quotientsExactInDouble(ConstIntVector x, int32_t n) {
    int32_t low = 0, high = 0;
    for (int32_t i = 1; i <= n; ++i) {
        low = std::min(low, x[i]);
        high = std::max(high, x[i]);
    }
    return low > -kExactInDouble && high < kExactInDouble;
}

}  // namespace

void SignalLevels::normalise(IntVector x, int32_t level) {
    const int32_t n = IntVectorSize(x);
    // Half the level, so x becomes about x * 2^21 / level: with level 1000, 500 becomes 2^30 >> 10
    // = 1048576. Levels 0 and 1 give a zero divisor, handled next.
    const int64_t divisor = (static_cast<int64_t>(level) * 16) >> 5;
    if (divisor == 0) {
        std::fill(x + 1, x + 1 + n, 0);
        return;
    }
    if (divisor > 0 && quotientsExactInDouble(x, n)) {
        // q = x * 2^30 / divisor rounded to nearest cannot reach the next integer away from zero
        // (that needs |x| * 2^30 + divisor >= 2^53), so truncating it gives the integer quotient.
        const auto d = static_cast<double>(divisor);
        for (int32_t i = 1; i <= n; ++i)
            x[i] = static_cast<int32_t>(static_cast<int64_t>(static_cast<double>(x[i]) * 0x1p30 / d) >> 10);
        return;
    }
    for (int32_t i = 1; i <= n; ++i)
        x[i] = static_cast<int32_t>(((static_cast<int64_t>(x[i]) << 30) / divisor) >> 10);
}

IntVector SignalLevels::CalcIntEnergy_new_SP(ConstIntVector x, int32_t length, int32_t shift) {
    const int32_t n = IntVectorSize(x);
    // Rounds up to keep a partial last frame: 1000 samples with length 400 and shift 160 give 5
    // frames. The last has 360 samples but is still divided by 400.
    const int32_t frames = n <= length ? 1 : 1 + (n - length + shift - 1) / shift;
    IntVector e = CreateIntVector(frames);
    if (!e) return nullptr;
    int32_t top = 0;
    for (int32_t f = 0; f < frames; ++f) {
        int64_t sum = 0;
        for (int32_t i = shift * f + 1; i <= std::min(n, shift * f + length); ++i) sum += std::abs(x[i]);
        e[f + 1] = static_cast<int32_t>(sum / length);
        top = std::max(top, e[f + 1]);
    }
    if (top == 0) top = 1;
    // The loudest frame becomes 32768 and the others scale with it.
    for (int32_t f = 1; f <= frames; ++f)
        e[f] = static_cast<int32_t>(((static_cast<int64_t>(e[f]) << 25) / top) >> 10);
    return e;
}

}  // namespace assess
