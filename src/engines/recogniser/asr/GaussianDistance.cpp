/*
 * Computes weighted squared distances between 16-bit vectors, turns distances into the best
 * component score of a density, and lists the entries that lie under their limits. The AVX2 forms
 * must give exactly the results of the plain ones, so the dispatchers may choose by processor
 * alone. The distance forms share pairSums16, which flags the one difference its 16-bit square
 * cannot hold; the callers then discard the vector sums and go through plainSpan. Where AVX2 is
 * not compiled in, the same names forward to the portable code.
 */
#include "engines/recogniser/asr/GaussianDistance.h"

#include "engines/recogniser/asr/Saturate.h"

#if defined(PARLORA_AVX2_AT_RUN_TIME)
#include <immintrin.h>
#endif

namespace asr {

#if defined(PARLORA_AVX2_AT_RUN_TIME)

namespace {

// The plain sum, out of the vector loops' way for the rare difference of -32768.
[[gnu::noinline, gnu::cold]] std::int64_t plainSpan(const std::int16_t* observation, const std::int16_t* mean,
                                                     const std::int16_t* inverseVariance, int from, int to) {
  // A difference of -32768 has the rounded square 32768, which a signed 16-bit lane would hold as
  // -32768 and so subtract; the 32-bit arithmetic here keeps it positive.
  return weightedDistance(observation, mean, inverseVariance, from, to);
}

// As weightedDistance8 on sixteen lanes, leaving out the first `skip` of them: the products with
// the inverse variances added in pairs, eight 32-bit sums; the lanes whose difference is -32768
// are set in `edges`, and the sums are then meaningless. The rounded square (d^2 + 2^14) >> 15 is
// pmulhrsw's ((d^2 >> 14) + 1) >> 1 (the same for every d^2 >= 0), at most 32767 once a difference
// of -32768 is left out.
PARLORA_AVX2_TARGET PARLORA_ALWAYS_INLINE __m256i pairSums16(const std::int16_t* observation, const std::int16_t* mean,
                                                             const std::int16_t* inverseVariance, int skip,
                                                             __m256i& edges) {
  // Loading sixteen values from entry 16 - skip gives `skip` zeros followed by ones in every bit.
  // With skip = 12 the load starts at entry 4: twelve zeros, then four lanes kept.
  alignas(32) static constexpr std::int16_t kKeep[32] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                                         0,  0,  0,  0,  0,  -1, -1, -1, -1, -1, -1,
                                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // The saturating subtraction matches the clamp in weightedDistance; a wrapping one would turn a
  // large difference into a small one of the other sign.
  __m256i d = _mm256_subs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(observation)),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mean)));
  // The mask comes before the edge test, so a -32768 in a left-out lane neither counts nor forces
  // the plain loop.
  if (skip > 0) d = _mm256_and_si256(d, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kKeep + 16 - skip)));
  // Edges are gathered with OR, so a caller can run several spans and test once; it must start
  // them at zero and test them before using any of the sums.
  edges = _mm256_or_si256(edges, _mm256_cmpeq_epi16(d, _mm256_set1_epi16(-32768)));
  // Two products of at most 32767 * 32768 in size add up to 2147418112 at most, which still fits a
  // signed 32-bit lane.
  return _mm256_madd_epi16(_mm256_mulhrs_epi16(d, d),
                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(inverseVariance)));
}

// Eight 32-bit sums added in pairs into four 64-bit lanes.
PARLORA_AVX2_TARGET PARLORA_ALWAYS_INLINE __m256i widenedPairs(__m256i pairs) {
  // The widening keeps the sign, as inverse variances are signed. Adding further spans in 32 bits
  // could overflow, so this has to happen before sums are combined.
  return _mm256_add_epi64(_mm256_cvtepi32_epi64(_mm256_castsi256_si128(pairs)),
                          _mm256_cvtepi32_epi64(_mm256_extracti128_si256(pairs, 1)));
}

// The span's sum (pairSums16) added to the four 64-bit lanes of `sums`, or nothing done and false
// returned when a difference is -32768.
// Each vector's four 64-bit lanes added up, the four vectors' totals side by side.
PARLORA_AVX2_TARGET PARLORA_ALWAYS_INLINE __m256i sideBySide(const __m256i (&lanes)[4]) {
  // For vectors a and b the unpacked halves add to a0+a1, b0+b1, a2+a3, b2+b3, and `second` holds
  // the same for c and d.
  const __m256i first = _mm256_add_epi64(_mm256_unpacklo_epi64(lanes[0], lanes[1]), _mm256_unpackhi_epi64(lanes[0], lanes[1]));
  const __m256i second = _mm256_add_epi64(_mm256_unpacklo_epi64(lanes[2], lanes[3]), _mm256_unpackhi_epi64(lanes[2], lanes[3]));
  // Selector 0x20 joins the two low halves and 0x31 the two high ones, so the result is the totals
  // of a, b, c, d in the order of the input, ready to be stored to consecutive outputs.
  return _mm256_add_epi64(_mm256_permute2x128_si256(first, second, 0x20), _mm256_permute2x128_si256(first, second, 0x31));
}

// Adds one span of sixteen to `sums`. On false `sums` is unchanged and lacks this span, so the
// caller has to form the whole distance another way.
PARLORA_AVX2_TARGET PARLORA_ALWAYS_INLINE bool addSpan16(const std::int16_t* observation, const std::int16_t* mean,
                                                         const std::int16_t* inverseVariance, int skip, __m256i& sums) {
  __m256i edges = _mm256_setzero_si256();
  const __m256i pairs = pairSums16(observation, mean, inverseVariance, skip, edges);
  if (!_mm256_testz_si256(edges, edges)) return false;
  sums = _mm256_add_epi64(sums, widenedPairs(pairs));
  return true;
}

// Folds the upper two lanes onto the lower two, then adds the remaining pair.
PARLORA_AVX2_TARGET PARLORA_ALWAYS_INLINE std::int64_t total(__m256i sums) {
  const __m128i two = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return _mm_cvtsi128_si64(two) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(two, two));
}

PARLORA_AVX2_TARGET PARLORA_ALWAYS_INLINE std::int64_t distance16(const std::int16_t* observation,
                                                                  const std::int16_t* mean,
                                                                  const std::int16_t* inverseVariance) {
  __m256i sums = _mm256_setzero_si256();
  if (!addSpan16(observation, mean, inverseVariance, 0, sums)) return plainSpan(observation, mean, inverseVariance, 0, 16);
  return total(sums);
}

// Four vectors a pass, their totals formed side by side; from a pass that meets a difference of
// -32768 on, one vector at a time.
PARLORA_AVX2_TARGET void distances16(const std::int16_t* observation, const std::int16_t* means,
                                                 const std::int16_t* inverseVariances, const VectorOffsets* offsets,
                                                 std::size_t count, std::int64_t* out) {
  std::size_t k = 0;
  for (; k + 4 <= count; k += 4) {
    // One set of edges serves all four vectors, so the usual case costs a single test a pass.
    __m256i edges = _mm256_setzero_si256();
    __m256i lanes[4];
    for (std::size_t i = 0; i < 4; ++i) {
      const VectorOffsets& at = offsets[k + i];
      lanes[i] = widenedPairs(pairSums16(observation, means + at.mean, inverseVariances + at.inverseVariance, 0, edges));
    }
    // Leaves before anything of this pass is stored and with k still at its first vector, so the
    // loop below redoes all four and finds by itself which of them need the plain sum.
    if (!_mm256_testz_si256(edges, edges)) break;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), sideBySide(lanes));
  }
  // Also takes the last one to three vectors when count is not a multiple of four.
  for (; k < count; ++k) {
    out[k] = distance16(observation, means + offsets[k].mean, inverseVariances + offsets[k].inverseVariance);
  }
}

}  // namespace

// Four vectors a pass as in distances16, each as weightedDistance20Avx2 forms it (the span of sixteen
// from the first dimension, the one ending at the twentieth without its first twelve).
PARLORA_AVX2_TARGET void weightedDistances20Avx2(const std::int16_t* observation, const std::int16_t* means,
                                                 const std::int16_t* inverseVariances, const VectorOffsets* offsets,
                                                 std::size_t count, std::int64_t* out) {
  std::size_t k = 0;
  for (; k + 4 <= count; k += 4) {
    __m256i edges = _mm256_setzero_si256();
    __m256i lanes[4];
    for (std::size_t i = 0; i < 4; ++i) {
      const std::int16_t* mean = means + offsets[k + i].mean;
      const std::int16_t* inverseVariance = inverseVariances + offsets[k + i].inverseVariance;
      // The second span covers dimensions 4 to 19 and drops its first twelve, leaving 16 to 19.
      // Starting at 16 instead would read twelve values past the end of a twenty-value vector.
      lanes[i] = _mm256_add_epi64(widenedPairs(pairSums16(observation, mean, inverseVariance, 0, edges)),
                                  widenedPairs(pairSums16(observation + 4, mean + 4, inverseVariance + 4, 12, edges)));
    }
    // As in distances16, k has not moved and nothing is stored, so the loop below repeats this
    // pass.
    if (!_mm256_testz_si256(edges, edges)) break;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), sideBySide(lanes));
  }
  for (; k < count; ++k) {
    out[k] = weightedDistance20Avx2(observation, means + offsets[k].mean, inverseVariances + offsets[k].inverseVariance);
  }
}

PARLORA_AVX2_TARGET std::int64_t weightedDistance16Avx2(const std::int16_t* observation,
                                                                    const std::int16_t* mean,
                                                                    const std::int16_t* inverseVariance) {
  return distance16(observation, mean, inverseVariance);
}

// Needs dim >= 16: with less, the last span would start before the vectors. For dim = 39 the loop
// takes 0 to 31, then the span from 23 skips 9 lanes and adds 32 to 38.
PARLORA_AVX2_TARGET std::int64_t weightedDistanceAvx2(const std::int16_t* observation, const std::int16_t* mean,
                                                  const std::int16_t* inverseVariance, int dim) {
  __m256i sums = _mm256_setzero_si256();
  bool done = true;
  int from = 0;
  for (; from + 16 <= dim; from += 16) done &= addSpan16(observation + from, mean + from, inverseVariance + from, 0, sums);
  if (from < dim) {
    const int last = dim - 16;
    done &= addSpan16(observation + last, mean + last, inverseVariance + last, from - last, sums);
  }
  // A failed span is missing from `sums`, so the plain sum starts again at dimension 0 instead of
  // patching the gap.
  return done ? total(sums) : plainSpan(observation, mean, inverseVariance, 0, dim);
}

PARLORA_AVX2_TARGET std::int64_t weightedDistance20Avx2(const std::int16_t* observation, const std::int16_t* mean,
                                                       const std::int16_t* inverseVariance) {
  __m256i sums = _mm256_setzero_si256();
  const bool first = addSpan16(observation, mean, inverseVariance, 0, sums);
  const bool last = addSpan16(observation + 4, mean + 4, inverseVariance + 4, 12, sums);
  return first && last ? total(sums) : plainSpan(observation, mean, inverseVariance, 0, 20);
}

PARLORA_AVX2_TARGET std::size_t listUnderLimitsAvx2(const std::int64_t* heads, const std::int64_t* limits,
                                                std::int64_t threshold, std::size_t count, std::int32_t* out) {
  const __m256i t = _mm256_set1_epi64x(threshold);
  std::size_t n = 0, k = 0;
  for (; k + 4 <= count; k += 4) {
    // Subtracting the threshold from the limit, as the plain form does, keeps both forms in
    // agreement on every entry; the comparison is strict, so a head equal to its bound is not
    // listed.
    const __m256i bound = _mm256_sub_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(limits + k)), t);
    const __m256i under = _mm256_cmpgt_epi64(bound, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(heads + k)));
    // The mask holds one bit a lane, and mask &= mask - 1 clears the lowest set one. A mask of
    // 1010 in binary yields k + 1, then k + 3, which keeps the indices increasing.
    for (auto mask = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(under))); mask != 0; mask &= mask - 1) {
      out[n++] = static_cast<std::int32_t>(k + static_cast<std::size_t>(__builtin_ctz(mask)));
    }
  }
  // The remaining entries are passed with shifted pointers, so k goes along as the first index to
  // keep the listed numbers relative to the whole arrays.
  return n + listUnderLimitsPlain(heads + k, limits + k, threshold, count - k, out + n, static_cast<std::int32_t>(k));
}

// Four components a pass in 32-bit lanes. A distance beyond +-2^27 is cut to it first: its score
// saturates either way ((2^27 + 512) >> 10 outweighs any constant twice over), and the cut one fits.
PARLORA_AVX2_TARGET std::int16_t bestComponentScoreAvx2(const std::int64_t* distances, const ComponentTerms* terms,
                                                        std::size_t count) {
  // At the cut the shifted distance is -131072; even with a gconst of -32768 the score is -49152,
  // which saturates to -32768 just as any larger distance would.
  const __m256i high = _mm256_set1_epi64x(std::int64_t{1} << 27);
  const __m256i low = _mm256_set1_epi64x(-(std::int64_t{1} << 27));
  const __m256i evens = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  const __m128i half = _mm_set1_epi32(512);
  const __m128i floor16 = _mm_set1_epi32(-32768);
  const __m128i ceiling16 = _mm_set1_epi32(32767);
  __m128i best = floor16;
  std::size_t k = 0;
  for (; k + 4 <= count; k += 4) {
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(distances + k));
    // AVX2 has no 64-bit minimum or maximum, so each cut is a comparison and a blend.
    d = _mm256_blendv_epi8(d, high, _mm256_cmpgt_epi64(d, high));
    d = _mm256_blendv_epi8(d, low, _mm256_cmpgt_epi64(low, d));
    // After the cut the low 32 bits of each lane hold the whole value, and `evens` gathers those
    // four halves.
    const __m128i d32 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(d, evens));
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(terms + k));
    // Each ComponentTerms is read as one 32-bit lane with weight in its low half and gconst in its
    // high half; the shifts extend their signs. Reordering or widening those fields breaks this
    // load.
    const __m128i weight = _mm_srai_epi32(_mm_slli_epi32(t, 16), 16);
    const __m128i gconst = _mm_srai_epi32(t, 16);
    // The same steps as distanceScore, in the same order, because each right shift rounds down and
    // regrouping them would change results.
    __m128i score = _mm_srai_epi32(_mm_sub_epi32(_mm_srai_epi32(_mm_sub_epi32(half, d32), 10), gconst), 1);
    // The score is saturated before the weight is added, as in the plain form; the sum itself
    // stays in 32 bits until the end.
    score = _mm_min_epi32(_mm_max_epi32(score, floor16), ceiling16);
    best = _mm_max_epi32(best, _mm_add_epi32(score, weight));
  }
  // Swapping halves and then neighbours brings the largest of the four lanes into lane 0.
  best = _mm_max_epi32(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(1, 0, 3, 2)));
  best = _mm_max_epi32(best, _mm_shuffle_epi32(best, _MM_SHUFFLE(2, 3, 0, 1)));
  const std::int32_t lanes = _mm_cvtsi128_si32(best);
  // Saturating each part before taking the larger gives the same value as saturating the overall
  // maximum. With no components left the plain form returns -32768, which cannot win wrongly.
  return std::max(sat16(lanes), bestComponentScorePlain(distances + k, terms + k, count - k));
}

#else

std::int16_t bestComponentScoreAvx2(const std::int64_t* distances, const ComponentTerms* terms, std::size_t count) {
  return bestComponentScorePlain(distances, terms, count);
}

void weightedDistances20Avx2(const std::int16_t* observation, const std::int16_t* means,
                             const std::int16_t* inverseVariances, const VectorOffsets* offsets, std::size_t count,
                             std::int64_t* out) {
  for (std::size_t k = 0; k < count; ++k) {
    out[k] = weightedDistanceAll(observation, means + offsets[k].mean, inverseVariances + offsets[k].inverseVariance, 20);
  }
}

std::size_t listUnderLimitsAvx2(const std::int64_t* heads, const std::int64_t* limits, std::int64_t threshold,
                                std::size_t count, std::int32_t* out) {
  return listUnderLimitsPlain(heads, limits, threshold, count, out);
}

std::int64_t weightedDistanceAvx2(const std::int16_t* observation, const std::int16_t* mean,
                                  const std::int16_t* inverseVariance, int dim) {
  return weightedDistanceAll(observation, mean, inverseVariance, dim);
}

std::int64_t weightedDistance16Avx2(const std::int16_t* observation, const std::int16_t* mean,
                                    const std::int16_t* inverseVariance) {
  return weightedDistance16(observation, mean, inverseVariance);
}

std::int64_t weightedDistance20Avx2(const std::int16_t* observation, const std::int16_t* mean,
                                    const std::int16_t* inverseVariance) {
  return weightedDistanceAll(observation, mean, inverseVariance, 20);
}

#endif

std::int16_t bestComponentScorePlain(const std::int64_t* distances, const ComponentTerms* terms, std::size_t count) {
  std::int32_t best = -32768;
  for (std::size_t k = 0; k < count; ++k) {
    // For a distance of 102400, gconst 20 and weight -5: (-102400 + 512) >> 10 is -100, less 20 is
    // -120, halved is -60, and the weighted score is -65.
    best = std::max<std::int32_t>(best, sat16(distanceScore(distances[k], terms[k].gconst)) + terms[k].weight);
  }
  return sat16(best);
}

std::int16_t bestComponentScore(const std::int64_t* distances, const ComponentTerms* terms, std::size_t count) {
  if (engines::hasAvx2()) return bestComponentScoreAvx2(distances, terms, count);
  return bestComponentScorePlain(distances, terms, count);
}

// Writes each index before knowing whether it stays and moves on only for a hit, which avoids a
// branch. `out` therefore needs room for `count` entries, however few are listed. With heads 5, 9,
// 2, limits of 10 and threshold 4, index 1 is written and then overwritten by 2, giving 0, 2.
std::size_t listUnderLimitsPlain(const std::int64_t* heads, const std::int64_t* limits, std::int64_t threshold,
                                 std::size_t count, std::int32_t* out, std::int32_t first) {
  std::size_t n = 0;
  for (std::size_t k = 0; k < count; ++k) {
    out[n] = first + static_cast<std::int32_t>(k);
    n += static_cast<std::size_t>(heads[k] < limits[k] - threshold);
  }
  return n;
}

std::size_t listUnderLimits(const std::int64_t* heads, const std::int64_t* limits, std::int64_t threshold,
                            std::size_t count, std::int32_t* out) {
  if (engines::hasAvx2()) return listUnderLimitsAvx2(heads, limits, threshold, count, out);
  return listUnderLimitsPlain(heads, limits, threshold, count, out);
}

void weightedDistances16(const std::int16_t* observation, const std::int16_t* means,
                         const std::int16_t* inverseVariances, const VectorOffsets* offsets, std::size_t count,
                         std::int64_t* out) {
#if defined(PARLORA_AVX2_AT_RUN_TIME)
  // distances16 exists only under this condition, unlike the Avx2 names that have a portable form,
  // so the call needs the same guard.
  if (engines::hasAvx2()) {
    distances16(observation, means, inverseVariances, offsets, count, out);
    return;
  }
#endif
  for (std::size_t k = 0; k < count; ++k) {
    out[k] = weightedDistance16(observation, means + offsets[k].mean, inverseVariances + offsets[k].inverseVariance);
  }
}

}  // namespace asr
