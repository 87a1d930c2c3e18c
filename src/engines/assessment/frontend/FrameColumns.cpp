#include "engines/assessment/frontend/FrameColumns.h"

#include <algorithm>
#include <limits>

#include "engines/CpuFeatures.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(PARLORA_AVX2_AT_RUN_TIME)
#include <immintrin.h>
#endif

namespace assess {
namespace {

constexpr int64_t kOneQ28 = int64_t{1} << 28;
constexpr int64_t kOffsetLimit = 322122547;  // 1.2 in Q28

int32_t wrap32(int64_t x) { return static_cast<int32_t>(static_cast<uint32_t>(x)); }

// True when x - y - offset lies strictly inside int32 (so that its negation does too) for every x of a
// and y of b and any allowed offset.
bool differencesFit(int64_t aLow, int64_t aHigh, int64_t bLow, int64_t bHigh) {
    return aHigh - bLow + kOffsetLimit <= std::numeric_limits<int32_t>::max() &&
           aLow - bHigh - kOffsetLimit > std::numeric_limits<int32_t>::min();
}

// The level offset between two frames of means ma and mb (Q28), limited to +-1.2.
int32_t levelOffset(int64_t ma, int64_t mb) {
    const int64_t weight = std::clamp((std::min(ma, mb) - kOneQ28) / 2, int64_t{0}, kOneQ28);
    return static_cast<int32_t>(std::clamp(((ma - mb) * weight) >> 28, -kOffsetLimit, kOffsetLimit));
}

// The distance from a frame pair's band sum.
int32_t scaled(uint32_t sum) { return (static_cast<int32_t>(sum) / 20) >> 2; }

}  // namespace

FrameColumns::FrameColumns(const IntMatrixD& m)
    : rows_(m.rows),
      cols_(m.cols),
      low_(0),
      high_(0),
      frames_(m.count()),
      bands_(m.data, m.data + m.count()),
      means_(static_cast<size_t>(m.cols)) {
    for (int32_t c = 0; c < m.cols; ++c) {
        uint32_t sum = 0;
        for (int32_t r = 0; r < m.rows; ++r) {
            frames_[static_cast<size_t>(c) * rows_ + r] = m.at(r, c);
            sum += static_cast<uint32_t>(m.at(r, c) >> 5);
        }
        const int32_t mean = m.rows == 0 ? 0 : static_cast<int32_t>(sum) / m.rows;
        means_[c] = wrap32(static_cast<int64_t>(mean) * 32);
    }
    if (!frames_.empty()) {
        const auto [low, high] = std::minmax_element(frames_.begin(), frames_.end());
        low_ = *low;
        high_ = *high;
    }
}

uint32_t FrameColumns::wideSum(const int32_t* x, const int32_t* y, int32_t rows, int32_t offset) {
    uint32_t sum = 0;
    for (int32_t r = 0; r < rows; ++r) {
        const int64_t d = int64_t{x[r]} - offset - y[r];
        sum += static_cast<uint32_t>(wrap32(d < 0 ? -d : d) >> 5);
    }
    return sum;
}

uint32_t FrameColumns::narrowSum(const int32_t* x, const int32_t* y, int32_t rows, int32_t offset) {
    uint32_t sum = 0;
    for (int32_t r = 0; r < rows; ++r) {  // vectorised by the compiler, four bands at a time with SSE2
        // Wrapping steps: only the final difference is known to fit.
        const auto d = static_cast<int32_t>(static_cast<uint32_t>(x[r]) - static_cast<uint32_t>(offset) -
                                            static_cast<uint32_t>(y[r]));
        sum += static_cast<uint32_t>((d < 0 ? -d : d) >> 5);
    }
    return sum;
}

int32_t FrameColumns::distance(const FrameColumns& a, int32_t i, const FrameColumns& b, int32_t j) {
    const int32_t offset = levelOffset(a.means_[i], b.means_[j]);
    const int32_t* x = a.frames_.data() + static_cast<size_t>(i) * a.rows_;
    const int32_t* y = b.frames_.data() + static_cast<size_t>(j) * b.rows_;
    const uint32_t sum = differencesFit(a.low_, a.high_, b.low_, b.high_) ? narrowSum(x, y, a.rows_, offset)
                                                                          : wideSum(x, y, a.rows_, offset);
    return scaled(sum);
}

namespace {

// One reference frame against learner frames in the 32-bit form: the frame's bands, its mean, and
// the learner's means and band-by-band values.
struct NarrowRow {
    const int32_t* x;
    int32_t mean;
    const int32_t* means;
    const int32_t* bands;
    int32_t rows;
    int32_t cols;
};

// The level offsets of frames [j, j + n) into lanes; the distances of n lanes' sums into out.
PARLORA_ALWAYS_INLINE void offsets(const NarrowRow& row, int32_t j, int32_t n, int32_t* lanes) {
    for (int32_t k = 0; k < n; ++k) lanes[k] = levelOffset(row.mean, row.means[j + k]);
}
PARLORA_ALWAYS_INLINE void scaledOut(const int32_t* lanes, int32_t n, int32_t* out) {
    for (int32_t k = 0; k < n; ++k) out[k] = scaled(static_cast<uint32_t>(lanes[k]));
}

#if defined(__SSE2__)
// narrowSum's step for four frame pairs in 32-bit lanes, the absolute value as (d ^ sign) - sign.
inline __m128i addStep(__m128i sum, __m128i x, __m128i offset, const int32_t* y) {
    const __m128i d = _mm_sub_epi32(_mm_sub_epi32(x, offset), _mm_loadu_si128(reinterpret_cast<const __m128i*>(y)));
    const __m128i sign = _mm_srai_epi32(d, 31);
    return _mm_add_epi32(sum, _mm_srai_epi32(_mm_sub_epi32(_mm_xor_si128(d, sign), sign), 5));
}

// Eight frames at a time, band by band, in two registers of four; returns the first frame not done.
int32_t narrowRunSse2(const NarrowRow& row, int32_t j, int32_t end, int32_t* out) {
    alignas(16) int32_t lanes[8];
    for (; j + 8 <= end; j += 8) {
        offsets(row, j, 8, lanes);
        const __m128i offsetLow = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
        const __m128i offsetHigh = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes + 4));
        const int32_t* y = row.bands + j;
        __m128i low = _mm_setzero_si128(), high = _mm_setzero_si128();
        for (int32_t r = 0; r < row.rows; ++r, y += row.cols) {
            const __m128i xr = _mm_set1_epi32(row.x[r]);
            low = addStep(low, xr, offsetLow, y);
            high = addStep(high, xr, offsetHigh, y + 4);
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), low);
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 4), high);
        scaledOut(lanes, 8, out + j);
    }
    return j;
}
#endif

#if defined(PARLORA_AVX2_AT_RUN_TIME)
// addStep for eight frame pairs; vpabsd gives the same int32 ((d ^ sign) - sign wraps -2^31 to
// itself, as vpabsd does).
PARLORA_AVX2_TARGET inline __m256i addStep8(__m256i sum, __m256i x, __m256i offset, const int32_t* y) {
    const __m256i d =
        _mm256_sub_epi32(_mm256_sub_epi32(x, offset), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y)));
    return _mm256_add_epi32(sum, _mm256_srai_epi32(_mm256_abs_epi32(d), 5));
}

// levelOffset of the frame mean ma (in every lane) and four learner means mb, in 64-bit lanes: the
// weight from max(min - 1.0, 0) >> 1 (which is the halved difference where it is not negative), the
// product as ma * w - mb * w (each factor fits 32 bits), its floor shift by 28 from a value made
// positive by 2^62, then the limits.
PARLORA_AVX2_TARGET inline __m256i levelOffsets4(__m256i ma, __m128i means) {
    const __m256i mb = _mm256_cvtepi32_epi64(means);
    const __m256i low = _mm256_blendv_epi8(ma, mb, _mm256_cmpgt_epi64(ma, mb));
    const __m256i excess = _mm256_sub_epi64(low, _mm256_set1_epi64x(kOneQ28));
    const __m256i positive = _mm256_andnot_si256(_mm256_cmpgt_epi64(_mm256_setzero_si256(), excess), excess);
    const __m256i half = _mm256_srli_epi64(positive, 1);
    const __m256i one = _mm256_set1_epi64x(kOneQ28);
    const __m256i weight = _mm256_blendv_epi8(half, one, _mm256_cmpgt_epi64(half, one));
    const __m256i product = _mm256_sub_epi64(_mm256_mul_epi32(ma, weight), _mm256_mul_epi32(mb, weight));
    constexpr int64_t kBias = int64_t{1} << 62;
    const __m256i shifted = _mm256_sub_epi64(_mm256_srli_epi64(_mm256_add_epi64(product, _mm256_set1_epi64x(kBias)), 28),
                                             _mm256_set1_epi64x(kBias >> 28));
    const __m256i top = _mm256_set1_epi64x(kOffsetLimit), bottom = _mm256_set1_epi64x(-kOffsetLimit);
    const __m256i below = _mm256_blendv_epi8(shifted, top, _mm256_cmpgt_epi64(shifted, top));
    return _mm256_blendv_epi8(below, bottom, _mm256_cmpgt_epi64(bottom, below));
}

// levelOffset of the frame mean and eight learner means, as eight int32 lanes.
PARLORA_AVX2_TARGET inline __m256i levelOffsets8(__m256i ma, const int32_t* means) {
    const __m256i evens = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    const __m256i first = _mm256_permutevar8x32_epi32(
        levelOffsets4(ma, _mm_loadu_si128(reinterpret_cast<const __m128i*>(means))), evens);
    const __m256i second = _mm256_permutevar8x32_epi32(
        levelOffsets4(ma, _mm_loadu_si128(reinterpret_cast<const __m128i*>(means + 4))), evens);
    return _mm256_inserti128_si256(first, _mm256_castsi256_si128(second), 1);
}

// Sixteen frames at a time, band by band, in two registers of eight; returns the first frame not done.
PARLORA_AVX2_TARGET int32_t narrowRunAvx2(const NarrowRow& row, int32_t j, int32_t end, int32_t* out) {
    alignas(32) int32_t lanes[16];
    const __m256i ma = _mm256_set1_epi64x(row.mean);
    for (; j + 16 <= end; j += 16) {
        const __m256i offsetLow = levelOffsets8(ma, row.means + j);
        const __m256i offsetHigh = levelOffsets8(ma, row.means + j + 8);
        const int32_t* y = row.bands + j;
        __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
        for (int32_t r = 0; r < row.rows; ++r, y += row.cols) {
            const __m256i xr = _mm256_set1_epi32(row.x[r]);
            low = addStep8(low, xr, offsetLow, y);
            high = addStep8(high, xr, offsetHigh, y + 8);
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), low);
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes + 8), high);
        scaledOut(lanes, 16, out + j);
    }
    return j;
}
#endif

}  // namespace

int32_t FrameColumns::narrowRuns(const FrameColumns& a, int32_t i, const FrameColumns& b, int32_t first,
                                 int32_t end, int32_t* out, bool avx2) {
    if (!differencesFit(a.low_, a.high_, b.low_, b.high_)) return first;
    const NarrowRow row{a.frames_.data() + static_cast<size_t>(i) * a.rows_, a.means_[i], b.means_.data(),
                        b.bands_.data(), a.rows_, b.cols_};
    int32_t j = first;
#if defined(PARLORA_AVX2_AT_RUN_TIME)
    if (avx2) j = narrowRunAvx2(row, j, end, out);
#else
    (void)avx2;
#endif
#if defined(__SSE2__)
    j = narrowRunSse2(row, j, end, out);
#endif
    return j;
}

void FrameColumns::distances(const FrameColumns& a, int32_t i, const FrameColumns& b, int32_t first, int32_t end,
                             int32_t* out) {
    for (int32_t j = narrowRuns(a, i, b, first, end, out, engines::hasAvx2()); j < end; ++j)
        out[j] = distance(a, i, b, j);
}

void FrameColumns::distancesPortable(const FrameColumns& a, int32_t i, const FrameColumns& b, int32_t first,
                                     int32_t end, int32_t* out) {
    for (int32_t j = narrowRuns(a, i, b, first, end, out, false); j < end; ++j) out[j] = distance(a, i, b, j);
}

}  // namespace assess
