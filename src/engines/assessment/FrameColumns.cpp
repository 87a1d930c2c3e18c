#include "engines/assessment/FrameColumns.h"

#include <algorithm>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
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

#if defined(__SSE2__)
namespace {

// narrowSum's step for four frame pairs in 32-bit lanes, the absolute value as (d ^ sign) - sign.
inline __m128i addStep(__m128i sum, __m128i x, __m128i offset, const int32_t* y) {
    const __m128i d = _mm_sub_epi32(_mm_sub_epi32(x, offset), _mm_loadu_si128(reinterpret_cast<const __m128i*>(y)));
    const __m128i sign = _mm_srai_epi32(d, 31);
    return _mm_add_epi32(sum, _mm_srai_epi32(_mm_sub_epi32(_mm_xor_si128(d, sign), sign), 5));
}

}  // namespace
#endif

void FrameColumns::distances(const FrameColumns& a, int32_t i, const FrameColumns& b, int32_t first, int32_t end,
                             int32_t* out) {
    int32_t j = first;
#if defined(__SSE2__)
    // Eight frames of b at a time, band by band, in two registers of four.
    if (differencesFit(a.low_, a.high_, b.low_, b.high_)) {
        const int32_t* x = a.frames_.data() + static_cast<size_t>(i) * a.rows_;
        alignas(16) int32_t lanes[8];
        for (; j + 8 <= end; j += 8) {
            for (int32_t k = 0; k < 8; ++k) lanes[k] = levelOffset(a.means_[i], b.means_[j + k]);
            const __m128i offsetLow = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
            const __m128i offsetHigh = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes + 4));
            const int32_t* y = b.bands_.data() + j;
            __m128i low = _mm_setzero_si128(), high = _mm_setzero_si128();
            for (int32_t r = 0; r < a.rows_; ++r, y += b.cols_) {
                const __m128i xr = _mm_set1_epi32(x[r]);
                low = addStep(low, xr, offsetLow, y);
                high = addStep(high, xr, offsetHigh, y + 4);
            }
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes), low);
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 4), high);
            for (int32_t k = 0; k < 8; ++k) out[j + k] = scaled(static_cast<uint32_t>(lanes[k]));
        }
    }
#endif
    for (; j < end; ++j) out[j] = distance(a, i, b, j);
}

}  // namespace assess
