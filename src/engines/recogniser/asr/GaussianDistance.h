// The weighted squared distance of an observation to a Gaussian mean, shared by
// every scorer: per dimension the difference saturated to 16 bits, squared in
// Q15 with rounding, times the scaled inverse variance, added up in 64 bits.
// weightedDistance is the plain definition; weightedDistance8 gives the same sum
// for eight dimensions with SSE2 where there is SSE2 (weightedDistance16Avx2 sixteen with AVX2
// where the processor has it). A span lets a caller stop
// early once a component is out of reach.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engines/CpuFeatures.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace asr {

// Sum over dimensions [from, to) of ((sat16(o - mu)^2 + 2^14) >> 15) * iv. Every term is
// non-negative when the inverse variances are.
inline std::int64_t weightedDistance(const std::int16_t* observation, const std::int16_t* mean,
                                     const std::int16_t* inverseVariance, int from, int to) {
  std::int64_t sum = 0;
  for (int j = from; j < to; ++j) {
    const std::int32_t d = std::clamp<std::int32_t>(std::int32_t{observation[j]} - mean[j], -32768, 32767);
    sum += std::int64_t{(d * d + 16384) >> 15} * inverseVariance[j];
  }
  return sum;
}

// The same sum over the eight dimensions from the pointers on, leaving out the first `skip` of
// them. With SSE2 (every x86-64): a saturating 16-bit difference, its square in 32 bits, and the
// products with the inverse variances added in pairs (pmaddwd); a square that rounds to 2^15 (a
// difference of -32768) does not fit that product and takes the plain loop.
inline std::int64_t weightedDistance8(const std::int16_t* observation, const std::int16_t* mean,
                                      const std::int16_t* inverseVariance, int skip = 0) {
#if defined(__SSE2__)
  alignas(16) static constexpr std::int16_t kKeep[16] = {0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1};
  const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + 8 - skip));
  const __m128i d = _mm_and_si128(keep, _mm_subs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(observation)),
                                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(mean))));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(d, _mm_set1_epi16(-32768))) != 0) {
    return weightedDistance(observation, mean, inverseVariance, skip, 8);
  }
  const __m128i low = _mm_mullo_epi16(d, d), high = _mm_mulhi_epi16(d, d);
  const __m128i half = _mm_set1_epi32(16384);
  const __m128i q0 = _mm_srai_epi32(_mm_add_epi32(_mm_unpacklo_epi16(low, high), half), 15);
  const __m128i q1 = _mm_srai_epi32(_mm_add_epi32(_mm_unpackhi_epi16(low, high), half), 15);
  const __m128i pairs = _mm_madd_epi16(_mm_packs_epi32(q0, q1),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(inverseVariance)));
  const __m128i sign = _mm_srai_epi32(pairs, 31);
  const __m128i sums = _mm_add_epi64(_mm_unpacklo_epi32(pairs, sign), _mm_unpackhi_epi32(pairs, sign));
  return _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
#else
  return weightedDistance(observation, mean, inverseVariance, skip, 8);
#endif
}

// The sum over dimensions [from, dim) in spans of eight; a last part shorter than eight is the
// span ending at `dim` without its first dimensions (no vector needs more than 8 values).
inline std::int64_t weightedDistanceFrom(const std::int16_t* observation, const std::int16_t* mean,
                                         const std::int16_t* inverseVariance, int from, int dim) {
  if (dim < 8) return weightedDistance(observation, mean, inverseVariance, from, dim);
  std::int64_t sum = 0;
  for (; from + 8 <= dim; from += 8) sum += weightedDistance8(observation + from, mean + from, inverseVariance + from);
  if (from < dim) {
    const int last = dim - 8;
    sum += weightedDistance8(observation + last, mean + last, inverseVariance + last, from - last);
  }
  return sum;
}

// The sum over the sixteen dimensions from the pointers on, as two spans of eight.
inline std::int64_t weightedDistance16(const std::int16_t* observation, const std::int16_t* mean,
                                       const std::int16_t* inverseVariance) {
  return weightedDistance8(observation, mean, inverseVariance) +
         weightedDistance8(observation + 8, mean + 8, inverseVariance + 8);
}

// The same sum with AVX2, sixteen dimensions at once. Only where engines::hasAvx2().
std::int64_t weightedDistance16Avx2(const std::int16_t* observation, const std::int16_t* mean,
                                    const std::int16_t* inverseVariance);

// Where one vector lies among many: its mean's and its inverse variances' first values.
struct VectorOffsets {
  std::size_t mean = 0;
  std::size_t inverseVariance = 0;
};

// out[k] := the sum over sixteen dimensions for the vectors at offsets[k] of `means` and
// `inverseVariances`, k < count; with AVX2 where engines::hasAvx2(), with weightedDistance16 otherwise.
void weightedDistances16(const std::int16_t* observation, const std::int16_t* means,
                         const std::int16_t* inverseVariances, const VectorOffsets* offsets, std::size_t count,
                         std::int64_t* out);

// The whole sum over `dim` dimensions.
inline std::int64_t weightedDistanceAll(const std::int16_t* observation, const std::int16_t* mean,
                                        const std::int16_t* inverseVariance, int dim) {
  return weightedDistanceFrom(observation, mean, inverseVariance, 0, dim);
}

// The whole sum for dim >= 16 with AVX2, in spans of sixteen; a last part shorter than sixteen is
// the span ending at `dim` without its first dimensions. Only where engines::hasAvx2().
std::int64_t weightedDistanceAvx2(const std::int16_t* observation, const std::int16_t* mean,
                                  const std::int16_t* inverseVariance, int dim);

// The whole sum over twenty dimensions (the trained models' vectors) with AVX2, without the
// general form's loop: the span of sixteen from the first dimension and the one ending at the
// twentieth without its first twelve. Only where engines::hasAvx2().
std::int64_t weightedDistance20Avx2(const std::int16_t* observation, const std::int16_t* mean,
                                    const std::int16_t* inverseVariance);

// out[k] := weightedDistance20Avx2 for the vectors at offsets[k] of `means` and `inverseVariances`,
// k < count, four vectors a pass. Only where engines::hasAvx2().
void weightedDistances20Avx2(const std::int16_t* observation, const std::int16_t* means,
                             const std::int16_t* inverseVariances, const VectorOffsets* offsets, std::size_t count,
                             std::int64_t* out);

// The same sum, with AVX2 where the processor has it.
inline std::int64_t weightedDistanceAllFast(const std::int16_t* observation, const std::int16_t* mean,
                                            const std::int16_t* inverseVariance, int dim) {
  if (dim < 16 || !engines::hasAvx2()) return weightedDistanceAll(observation, mean, inverseVariance, dim);
  if (dim == 20) return weightedDistance20Avx2(observation, mean, inverseVariance);
  return weightedDistanceAvx2(observation, mean, inverseVariance, dim);
}

// A component's terms beside its distance: its weight and its variance's Gaussian constant.
struct ComponentTerms {
  std::int16_t weight = 0;
  std::int16_t gconst = 0;
};

// The best of a density's weighted component scores, each its distance's Gaussian score saturated
// to 16 bits plus its weight: max over k < count of sat16(distanceScore(distances[k],
// terms[k].gconst)) + terms[k].weight, saturated (-32768 for none). With AVX2 where
// engines::hasAvx2(), plain otherwise.
std::int16_t bestComponentScore(const std::int64_t* distances, const ComponentTerms* terms, std::size_t count);
// The plain form.
std::int16_t bestComponentScorePlain(const std::int64_t* distances, const ComponentTerms* terms, std::size_t count);

// out[0..n) := every k < count with heads[k] < limits[k] - threshold, in increasing order; returns n.
// (limits[k] - threshold must not overflow.) With AVX2 where engines::hasAvx2(), plain otherwise.
std::size_t listUnderLimits(const std::int64_t* heads, const std::int64_t* limits, std::int64_t threshold,
                            std::size_t count, std::int32_t* out);
// The plain form, the indices counted from `first`.
std::size_t listUnderLimitsPlain(const std::int64_t* heads, const std::int64_t* limits, std::int64_t threshold,
                                 std::size_t count, std::int32_t* out, std::int32_t first = 0);
// The AVX2 form. Only where engines::hasAvx2().
std::size_t listUnderLimitsAvx2(const std::int64_t* heads, const std::int64_t* limits, std::int64_t threshold,
                                std::size_t count, std::int32_t* out);

// The Q6 log-likelihood of a component before its weight: the distance scaled by 2^-10
// with rounding, less the Gaussian constant, halved (not saturated).
inline std::int64_t distanceScore(std::int64_t distance, std::int16_t gconst) {
  return (((-distance + 512) >> 10) - gconst) >> 1;
}

}  // namespace asr
