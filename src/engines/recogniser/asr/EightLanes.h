// Eight 16-bit values to and from the 32-bit lanes of an AVX2 register, for the recogniser's AVX2
// forms (only where PARLORA_AVX2_AT_RUN_TIME is defined, called only when engines::hasAvx2()).
#pragma once

#include "engines/CpuFeatures.h"

#if defined(PARLORA_AVX2_AT_RUN_TIME)

#include <immintrin.h>

#include <cstdint>

namespace asr {

// Eight 16-bit values from p, sign-extended to 32 bits.
PARLORA_AVX2_TARGET inline __m256i widenEight(const std::int16_t* p) {
  return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Eight 32-bit lanes within the 16-bit range as eight 16-bit values at p.
PARLORA_AVX2_TARGET inline void narrowEight(std::int16_t* p, __m256i values) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                   _mm_packs_epi32(_mm256_castsi256_si128(values), _mm256_extracti128_si256(values, 1)));
}

}  // namespace asr

#endif
