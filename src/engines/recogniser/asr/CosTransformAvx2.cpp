// The AVX2 forms of the cosine transforms between log mel energies and cepstra (declared in
// FeatureFrontEnd.h): eight filters' 32-bit products at once, from copies of the bases whose rows
// are padded with zeros to whole groups of eight. The sums are those of the portable forms: every
// product is rounded and shifted on its own, and the sums fit 32 bits (see FeatureFrontEnd.cpp).
// Without AVX2 at run time they are the portable forms.
#include "engines/recogniser/asr/FeatureFrontEnd.h"

#include "engines/CpuFeatures.h"

#if defined(PARLORA_AVX2_AT_RUN_TIME)

#include <algorithm>
#include <array>
#include <cstdint>

#include "engines/recogniser/asr/EightLanes.h"
#include "engines/recogniser/asr/FrontEndTables.h"

namespace asr {
namespace {

constexpr int kCosLanes = 8;
constexpr int kPaddedFilters = 32;

using PaddedRows = std::array<std::array<std::int16_t, kPaddedFilters>, kMaxCepstra>;

template <std::size_t Rows, std::size_t Filters>
PaddedRows paddedBases(const std::array<std::array<std::int16_t, Filters>, Rows>& bases) {
  PaddedRows rows{};
  for (std::size_t i = 0; i < Rows; ++i) std::copy(bases[i].begin(), bases[i].end(), rows[i].begin());
  return rows;
}

// The bases of dim_p2_init's settings, for their filter count.
const PaddedRows& paddedRows(int filterCount) {
  static const PaddedRows wide = paddedBases(cosXfm26());
  static const PaddedRows narrow = paddedBases(cosXfm20());
  return filterCount == 26 ? wide : narrow;
}

PARLORA_AVX2_TARGET std::int32_t sumOfEight(__m256i v) {
  __m128i s = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xB1));
  return _mm_cvtsi128_si32(s);
}

// (row x values + round) >> shift, lane by lane.
PARLORA_AVX2_TARGET __m256i roundedProducts(__m256i row, __m256i values, __m256i round, __m128i shift) {
  return _mm256_sra_epi32(_mm256_add_epi32(_mm256_mullo_epi32(row, values), round), shift);
}

// The transforms for a filter count known at compile time, so the groups are unrolled into
// registers and the division is by a constant.
template <int Filters>
PARLORA_AVX2_TARGET void inverseCosAvx2(const std::int16_t* logMel, std::int16_t* cepstrum,
                                        const FrontEndSettings& settings) {
  constexpr int kUsed = (Filters + kCosLanes - 1) / kCosLanes;
  std::array<std::int16_t, kPaddedFilters> in{};
  std::copy_n(logMel, Filters, in.begin());
  __m256i values[kUsed];
  for (int g = 0; g < kUsed; ++g) values[g] = widenEight(in.data() + kCosLanes * g);
  const PaddedRows& rows = paddedRows(Filters);
  for (int i = 0; i < settings.n; ++i) {
    const int sigma = settings.scale[i];
    const __m256i round = _mm256_set1_epi32(std::int32_t{1} << (sigma + 12));
    const __m128i shift = _mm_cvtsi32_si128(sigma + 13);
    __m256i sum = _mm256_setzero_si256();
    for (int g = 0; g < kUsed; ++g) {
      sum = _mm256_add_epi32(sum, roundedProducts(widenEight(rows[i].data() + kCosLanes * g), values[g], round, shift));
    }
    cepstrum[i] = static_cast<std::int16_t>(sumOfEight(sum));  // the low 16 bits
  }
}

template <int Filters>
PARLORA_AVX2_TARGET void cosAvx2(const std::int16_t* cepstrum, std::int16_t* logMel,
                                 const FrontEndSettings& settings) {
  constexpr int kUsed = (Filters + kCosLanes - 1) / kCosLanes;
  __m256i sums[kUsed];
  for (__m256i& sum : sums) sum = _mm256_setzero_si256();
  const PaddedRows& rows = paddedRows(Filters);
  for (int i = 0; i < settings.n; ++i) {
    const std::int16_t c = static_cast<std::int16_t>(i == 0 ? cepstrum[0] / 2 : cepstrum[i]);  // 16-bit products
    const int sigma = settings.scale[i];
    const __m256i round = _mm256_set1_epi32(std::int32_t{1} << (16 - sigma));
    const __m128i shift = _mm_cvtsi32_si128(17 - sigma);
    const __m256i factor = _mm256_set1_epi32(c);
    for (int g = 0; g < kUsed; ++g) {
      sums[g] = _mm256_add_epi32(sums[g], roundedProducts(widenEight(rows[i].data() + kCosLanes * g), factor, round, shift));
    }
  }
  alignas(32) std::array<std::int32_t, kPaddedFilters> out{};
  for (int g = 0; g < kUsed; ++g) _mm256_store_si256(reinterpret_cast<__m256i*>(out.data() + kCosLanes * g), sums[g]);
  for (int j = 0; j < Filters; ++j) logMel[j] = static_cast<std::int16_t>(out[j] / Filters * 2);  // the low 16 bits
}

}  // namespace

PARLORA_AVX2_TARGET void inverse_cos_transform_avx2(const std::int16_t* logMel, std::int16_t* cepstrum,
                                                    const FrontEndSettings& settings) {
  if (settings.filterCount == 26) inverseCosAvx2<26>(logMel, cepstrum, settings);
  else inverseCosAvx2<20>(logMel, cepstrum, settings);
}

PARLORA_AVX2_TARGET void cos_transform_avx2(const std::int16_t* cepstrum, std::int16_t* logMel,
                                            const FrontEndSettings& settings) {
  if (settings.filterCount == 26) cosAvx2<26>(cepstrum, logMel, settings);
  else cosAvx2<20>(cepstrum, logMel, settings);
}

}  // namespace asr

#else

namespace asr {

void inverse_cos_transform_avx2(const std::int16_t* logMel, std::int16_t* cepstrum, const FrontEndSettings& settings) {
  inverse_cos_transform_plain(logMel, cepstrum, settings);
}

void cos_transform_avx2(const std::int16_t* cepstrum, std::int16_t* logMel, const FrontEndSettings& settings) {
  cos_transform_plain(cepstrum, logMel, settings);
}

}  // namespace asr

#endif
