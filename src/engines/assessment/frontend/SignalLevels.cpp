/*
 * Measures how loud a recording is and rescales its samples in place, with slots 1..n holding the
 * samples. The loudness measure compares the root mean square of three stretches of the recording.
 * normalise turns a level into a divisor and picks one of three routes to the same formula: 64-bit
 * integers, doubles one at a time, or doubles four at a time with AVX2. CalcIntEnergy_new_SP
 * leaves the samples alone and returns a new vector of frame levels relative to the loudest frame.
 */
#include "engines/assessment/frontend/SignalLevels.h"

#include "engines/assessment/numeric/FixedPoint.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "engines/CpuFeatures.h"

#if defined(PARLORA_AVX2_AT_RUN_TIME)
#include <immintrin.h>
#endif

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
    // Going upwards means x[u + 1] still holds its old value when slot u is overwritten. Samples
    // 100, 200 put 200 - 90 = 110 in the first slot; the last sample has no successor and only
    // loses the mean.
    for (int32_t u = 1; u < n; ++u) x[u] = x[u + 1] - x[u] * 9 / 10;
}

int32_t SignalLevels::CompEighthMeanSquareInt(ConstIntVector x, int32_t a, int32_t b) {
    const int32_t n = IntVectorSize(x);
    const int32_t w = n / 8;
    int64_t sum = 0;
    // Both ends are included, so b * w + 1 samples are summed: n = 80 with a = 1 and b = 2 takes
    // samples 10 to 30, which is 21. Below 8 samples w is 0, nothing is summed and the mean is 0.
    for (int32_t i = std::max(1, a * w); i <= std::min(n, (a + b) * w); ++i)
        sum += static_cast<int64_t>(x[i]) * x[i];
    // Taking 14 bits off the mean square takes 7 off its root, which the final shift puts back, so
    // the result is a multiple of 128.
    const int64_t mean = (sum / (b * w + 1)) >> 14;
    return IntSqrt(static_cast<int32_t>(std::min<int64_t>(mean, INT32_MAX))) << 7;
}

int32_t SignalLevels::loudness(ConstIntVector x) {
    // The spans run from w to 7w, so the first and last eighths of the recording hardly count.
    return std::max({CompEighthMeanSquareInt(x, 1, 2), CompEighthMeanSquareInt(x, 3, 2),
                     CompEighthMeanSquareInt(x, 5, 2)});
}

namespace {

constexpr int32_t kExactInDouble = 1 << 22;  // |x| * 2^30 + divisor < 2^53 below it

// (x * 2^30 / divisor) >> 10 as a division in double: q = x * 2^30 / divisor rounded to nearest cannot
// reach the next integer away from zero (that needs |x| * 2^30 + divisor >= 2^53), so truncating it
// gives the integer quotient. Slots from..n.
void normaliseInDouble(IntVector x, int32_t from, int32_t n, double divisor) {
    for (int32_t i = from; i <= n; ++i)
        x[i] = static_cast<int32_t>(static_cast<int64_t>(static_cast<double>(x[i]) * 0x1p30 / divisor) >> 10);
}

#if defined(PARLORA_AVX2_AT_RUN_TIME)
// The same where every result fits int32, four at a time: the shift as floor(trunc(q) / 1024), all
// in double (exact, since trunc(q) is a whole number below 2^53).
PARLORA_AVX2_TARGET void normaliseInDoubleAvx2(IntVector x, int32_t n, double divisor) {
    const __m256d d = _mm256_set1_pd(divisor), up = _mm256_set1_pd(0x1p30), down = _mm256_set1_pd(0x1p-10);
    int32_t i = 1;
    for (; i + 3 <= n; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(x + i);
        const __m256d v = _mm256_cvtepi32_pd(_mm_loadu_si128(at));
        const __m256d q = _mm256_round_pd(_mm256_div_pd(_mm256_mul_pd(v, up), d), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256d r = _mm256_round_pd(_mm256_mul_pd(q, down), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        _mm_storeu_si128(at, _mm256_cvttpd_epi32(r));
    }
    // Finishes the one to three slots left over when n is not a multiple of four.
    normaliseInDouble(x, i, n, divisor);
}
#endif

}  // namespace

void SignalLevels::normalise(IntVector x, int32_t level) {
    const int32_t n = IntVectorSize(x);
    // Half the level, rounded down, so levels 0 and 1 blank the recording. Level 2000 gives 1000,
    // and a sample of 500 becomes 2^29 >> 10 = 524288.
    const int64_t divisor = (static_cast<int64_t>(level) * 16) >> 5;
    if (divisor == 0) {
        std::fill(x + 1, x + 1 + n, 0);
        return;
    }
    const auto [low, high] = IntVectorExtremes(x);
    if (divisor < 0 || low <= -kExactInDouble || high >= kExactInDouble) {
        for (int32_t i = 1; i <= n; ++i)
            x[i] = static_cast<int32_t>(((static_cast<int64_t>(x[i]) << 30) / divisor) >> 10);
        return;
    }
#if defined(PARLORA_AVX2_AT_RUN_TIME)
    // |x| < 2^11 * divisor keeps |x * 2^30 / divisor| / 1024 below 2^31.
    const int64_t fitsInt32 = divisor << 11;
    // The vector route converts doubles straight to int32, which cannot hold a larger result; the
    // scalar route goes through int64 first.
    if (engines::hasAvx2() && -int64_t{low} < fitsInt32 && high < fitsInt32) {
        normaliseInDoubleAvx2(x, n, static_cast<double>(divisor));
        return;
    }
#endif
    normaliseInDouble(x, 1, n, static_cast<double>(divisor));
}

IntVector SignalLevels::CalcIntEnergy_new_SP(ConstIntVector x, int32_t length, int32_t shift) {
    const int32_t n = IntVectorSize(x);
    // Rounds up so that trailing samples get a frame: with 200 and 80, 1000 samples make 11 frames
    // and 1001 make 12, the last holding 121 samples but still divided by the full length.
    const int32_t frames = n <= length ? 1 : 1 + (n - length + shift - 1) / shift;
    IntVector e = CreateIntVector(frames);
    if (!e) return nullptr;
    // The frames overlap: each is made of whole blocks of gcd(length, shift) samples, summed once.
    const int32_t block = std::gcd(length, shift), perFrame = length / block, perShift = shift / block;
    // For 200 and 80 a block is 40 samples, a frame is 5 blocks and starts 2 after the one before,
    // so 11 frames need 25 blocks. Blocks beyond the last sample stay 0.
    std::vector<int64_t> blocks(static_cast<size_t>((frames - 1) * perShift + perFrame), 0);
    for (size_t k = 0; k < blocks.size(); ++k) {
        const auto first = static_cast<int32_t>(k) * block;
        for (int32_t i = first + 1; i <= std::min(n, first + block); ++i) blocks[k] += std::abs(x[i]);
    }
    int32_t top = 0;
    for (int32_t f = 0; f < frames; ++f) {
        const auto from = blocks.begin() + static_cast<std::ptrdiff_t>(f) * perShift;
        const int64_t sum = std::accumulate(from, from + perFrame, int64_t{0});
        e[f + 1] = static_cast<int32_t>(sum / length);
        top = std::max(top, e[f + 1]);
    }
    // Keeps the division below defined for silence, where every frame then stays 0; otherwise the
    // loudest frame becomes 32768.
    if (top == 0) top = 1;
    for (int32_t f = 1; f <= frames; ++f)
        e[f] = static_cast<int32_t>(((static_cast<int64_t>(e[f]) << 25) / top) >> 10);
    return e;
}

}  // namespace assess
