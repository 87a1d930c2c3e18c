#include "engines/recogniser/asr/ComponentDistance.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PARLORA_DISTANCE_AVX2 1
#include <immintrin.h>
#endif

namespace asr {
namespace {

#ifdef PARLORA_DISTANCE_AVX2
// Eight values widened to 32 bits.
__attribute__((target("avx2"))) inline __m256i eight(const std::int16_t* v) {
  return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v)));
}

// Eight dimensions at a time in 32-bit lanes: the saturated difference, its rounded square in Q0
// (at most 2^15) and the product with the inverse variance (at most 2^30 in size) all fit, and the
// products are summed in 64-bit lanes as the scalar loop sums them.
__attribute__((target("avx2"))) std::int64_t distanceAvx2(const std::int16_t* observation,
                                                          const std::int16_t* mean,
                                                          const std::int16_t* inverseVariance,
                                                          int dim) {
  const __m256i low = _mm256_set1_epi32(-32768);
  const __m256i high = _mm256_set1_epi32(32767);
  const __m256i half = _mm256_set1_epi32(16384);
  __m256i sum = _mm256_setzero_si256();
  int j = 0;
  for (; j + 8 <= dim; j += 8) {
    const __m256i d = _mm256_min_epi32(_mm256_max_epi32(_mm256_sub_epi32(eight(observation + j), eight(mean + j)), low), high);
    const __m256i q = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(d, d), half), 15);
    const __m256i p = _mm256_mullo_epi32(q, eight(inverseVariance + j));
    sum = _mm256_add_epi64(sum, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(p)));
    sum = _mm256_add_epi64(sum, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(p, 1)));
  }
  alignas(32) std::int64_t lanes[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sum);
  const std::int64_t head = -(lanes[0] + lanes[1] + lanes[2] + lanes[3]);
  return head + ComponentDistance::scalar(observation + j, mean + j, inverseVariance + j, dim - j);
}
#endif

}  // namespace

std::int64_t ComponentDistance::scalar(const std::int16_t* observation, const std::int16_t* mean,
                                       const std::int16_t* inverseVariance, int dim) {
  std::int64_t sum = 0;
  for (int j = 0; j < dim; ++j) {
    const std::int32_t d = std::clamp<std::int32_t>(std::int32_t{observation[j]} - mean[j], -32768, 32767);
    sum -= std::int64_t{(d * d + 16384) >> 15} * inverseVariance[j];
  }
  return sum;
}

ComponentDistance::Kernel ComponentDistance::fastest() {
#ifdef PARLORA_DISTANCE_AVX2
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return distanceAvx2;
#endif
  return scalar;
}

const char* ComponentDistance::fastestName() { return fastest() == scalar ? "scalar" : "avx2"; }

}  // namespace asr
