#include "engines/recogniser/asr/GaussianDistance.h"

#if defined(PARLORA_AVX2_AT_RUN_TIME)
#include <immintrin.h>
#endif

namespace asr {

#if defined(PARLORA_AVX2_AT_RUN_TIME)

namespace {

// As weightedDistance8 on sixteen lanes. Unpacking and packing work within each half of the
// register, so the products meet the inverse variances in their own order.
PARLORA_AVX2_TARGET inline std::int64_t distance16(const std::int16_t* observation,
                                                               const std::int16_t* mean,
                                                               const std::int16_t* inverseVariance) {
  const __m256i d = _mm256_subs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(observation)),
                                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mean)));
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(d, _mm256_set1_epi16(-32768))) != 0) {
    return weightedDistance(observation, mean, inverseVariance, 0, 16);
  }
  const __m256i low = _mm256_mullo_epi16(d, d), high = _mm256_mulhi_epi16(d, d);
  const __m256i half = _mm256_set1_epi32(16384);
  const __m256i q0 = _mm256_srai_epi32(_mm256_add_epi32(_mm256_unpacklo_epi16(low, high), half), 15);
  const __m256i q1 = _mm256_srai_epi32(_mm256_add_epi32(_mm256_unpackhi_epi16(low, high), half), 15);
  const __m256i pairs = _mm256_madd_epi16(_mm256_packs_epi32(q0, q1),
                                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(inverseVariance)));
  const __m256i sums = _mm256_add_epi64(_mm256_cvtepi32_epi64(_mm256_castsi256_si128(pairs)),
                                        _mm256_cvtepi32_epi64(_mm256_extracti128_si256(pairs, 1)));
  const __m128i two = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return _mm_cvtsi128_si64(two) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(two, two));
}

PARLORA_AVX2_TARGET void distances16(const std::int16_t* observation, const std::int16_t* means,
                                                 const std::int16_t* inverseVariances, const VectorOffsets* offsets,
                                                 std::size_t count, std::int64_t* out) {
  for (std::size_t k = 0; k < count; ++k) {
    out[k] = distance16(observation, means + offsets[k].mean, inverseVariances + offsets[k].inverseVariance);
  }
}

}  // namespace

PARLORA_AVX2_TARGET std::int64_t weightedDistance16Avx2(const std::int16_t* observation,
                                                                    const std::int16_t* mean,
                                                                    const std::int16_t* inverseVariance) {
  return distance16(observation, mean, inverseVariance);
}

#else

std::int64_t weightedDistance16Avx2(const std::int16_t* observation, const std::int16_t* mean,
                                    const std::int16_t* inverseVariance) {
  return weightedDistance16(observation, mean, inverseVariance);
}

#endif

void weightedDistances16(const std::int16_t* observation, const std::int16_t* means,
                         const std::int16_t* inverseVariances, const VectorOffsets* offsets, std::size_t count,
                         std::int64_t* out) {
#if defined(PARLORA_AVX2_AT_RUN_TIME)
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
