#include "engines/recogniser/asr/Fft256.h"

#include <array>
#include <utility>

#include "engines/CpuFeatures.h"
#include "engines/recogniser/asr/EightLanes.h"
#include "engines/recogniser/asr/FrontEndTables.h"

namespace asr {
namespace {

const std::array<std::uint8_t, kFftSize>& reversedIndexes() {
  static const auto table = [] {
    std::array<std::uint8_t, kFftSize> t{};
    for (int v = 0; v < kFftSize; ++v)
      for (int bit = 0; bit < 8; ++bit) t[v] |= static_cast<std::uint8_t>(((v >> bit) & 1) << (7 - bit));
    return t;
  }();
  return table;
}

// The twiddles of each stage laid out contiguously: stage with span b uses
// w[(256 / b) * j] for j < b / 2.
struct StageTwiddles {
  std::array<std::array<std::int32_t, kFftSize / 2>, 8> real{};
  std::array<std::array<std::int32_t, kFftSize / 2>, 8> imag{};
};

const StageTwiddles& stageTwiddles() {
  static const StageTwiddles table = [] {
    StageTwiddles t;
    for (int stage = 0, span = 2; stage < 8; ++stage, span *= 2)
      for (int j = 0; j < span / 2; ++j) {
        t.real[stage][j] = twiddleReal()[(kFftSize / span) * j];
        t.imag[stage][j] = twiddleImag()[(kFftSize / span) * j];
      }
    return t;
  }();
  return table;
}

// The butterflies of one group: (r1[j], m1[j]) with (r2[j], m2[j]) and twiddle
// (c[j], d[j]) for j < half; every output is halved with rounding:
// out = (x * 32768 +- F + 32768) >> 16, kept to 16 bits. Only bits 16..31 of
// the sum are kept, so it is formed modulo 2^32 (unsigned), which keeps the
// loop in 32-bit lanes. The four halves never overlap.
inline void butterflies(std::int16_t* __restrict r1, std::int16_t* __restrict m1, std::int16_t* __restrict r2,
                        std::int16_t* __restrict m2, const std::int32_t* c, const std::int32_t* d, int half) {
  for (int j = 0; j < half; ++j) {
    const auto f = static_cast<std::uint32_t>(r2[j] * c[j] - m2[j] * d[j]);
    const auto g = static_cast<std::uint32_t>(r2[j] * d[j] + m2[j] * c[j]);
    const std::uint32_t a = static_cast<std::uint32_t>(r1[j]) * 32768u + 32768u;
    const std::uint32_t b = static_cast<std::uint32_t>(m1[j]) * 32768u + 32768u;
    r1[j] = static_cast<std::int16_t>((a + f) >> 16);
    m1[j] = static_cast<std::int16_t>((b + g) >> 16);
    r2[j] = static_cast<std::int16_t>((a - f) >> 16);
    m2[j] = static_cast<std::int16_t>((b - g) >> 16);
  }
}

// One stage of span 2 x Half over all groups; a compile-time Half lets the
// short first stages unroll.
template <int Half>
void smallStage(std::int16_t* re, std::int16_t* im, const std::int32_t* c, const std::int32_t* d) {
  for (int g = 0; g < kFftSize; g += 2 * Half) butterflies(re + g, im + g, re + g + Half, im + g + Half, c, d, Half);
}

// The first three stages (groups of 2, 4 and 8 values).
void smallStages(std::int16_t* re, std::int16_t* im, const StageTwiddles& twiddles) {
  smallStage<1>(re, im, twiddles.real[0].data(), twiddles.imag[0].data());
  smallStage<2>(re, im, twiddles.real[1].data(), twiddles.imag[1].data());
  smallStage<4>(re, im, twiddles.real[2].data(), twiddles.imag[2].data());
}

#if defined(PARLORA_AVX2_AT_RUN_TIME)

// Bits 16..31 of eight 32-bit sums as eight 16-bit values.
PARLORA_AVX2_TARGET inline void storeHigh(std::int16_t* p, __m256i sums) { narrowEight(p, _mm256_srai_epi32(sums, 16)); }

// The twiddles of the first three stages per lane of an eight-value block, negated in the lanes
// that take a butterfly's difference: lane i of stage s (span 2h, h = 2^s) uses w[i mod h].
struct SmallStageLanes {
  std::array<std::array<std::int32_t, 8>, 3> real{};
  std::array<std::array<std::int32_t, 8>, 3> imag{};
};

const SmallStageLanes& smallStageLanes() {
  static const SmallStageLanes table = [] {
    SmallStageLanes t;
    const StageTwiddles& twiddles = stageTwiddles();
    for (int stage = 0, half = 1; stage < 3; ++stage, half *= 2)
      for (int i = 0; i < 8; ++i) {
        const std::int32_t sign = (i & half) != 0 ? -1 : 1;
        t.real[stage][i] = sign * twiddles.real[stage][i & (half - 1)];
        t.imag[stage][i] = sign * twiddles.imag[stage][i & (half - 1)];
      }
    return t;
  }();
  return table;
}

// The lanes i ^ Half of eight 32-bit lanes.
template <int Half>
PARLORA_AVX2_TARGET PARLORA_ALWAYS_INLINE __m256i partners(__m256i x) {
  if constexpr (Half == 1) return _mm256_shuffle_epi32(x, 0xB1);
  else if constexpr (Half == 2) return _mm256_shuffle_epi32(x, 0x4E);
  else return _mm256_permute2x128_si256(x, x, 0x01);
}

// One of the first three stages on an eight-value block held as 32-bit lanes: each lane is its
// butterfly's sum (first half of a group) or difference (second half), (x * 32768 + 32768 +- F) >> 16
// modulo 2^32 as in butterflies, the sign of F carried by the lane's twiddle.
template <int Half>
PARLORA_AVX2_TARGET PARLORA_ALWAYS_INLINE void smallStage8(__m256i& re, __m256i& im, __m256i c, __m256i d) {
  constexpr int kSecond = Half == 1 ? 0xAA : Half == 2 ? 0xCC : 0xF0;
  const __m256i pr = partners<Half>(re), pm = partners<Half>(im);
  const __m256i r1 = _mm256_blend_epi32(re, pr, kSecond), m1 = _mm256_blend_epi32(im, pm, kSecond);
  const __m256i r2 = _mm256_blend_epi32(pr, re, kSecond), m2 = _mm256_blend_epi32(pm, im, kSecond);
  const __m256i f = _mm256_sub_epi32(_mm256_mullo_epi32(r2, c), _mm256_mullo_epi32(m2, d));
  const __m256i g = _mm256_add_epi32(_mm256_mullo_epi32(r2, d), _mm256_mullo_epi32(m2, c));
  const __m256i half = _mm256_set1_epi32(32768);
  re = _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(r1, 15), half), f), 16);
  im = _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(m1, 15), half), g), 16);
}

PARLORA_AVX2_TARGET inline __m256i lanes(const std::array<std::int32_t, 8>& values) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values.data()));
}

// smallStages block by block: the three stages of an eight-value block stay in registers.
PARLORA_AVX2_TARGET void smallStagesAvx2(std::int16_t* re, std::int16_t* im) {
  const SmallStageLanes& t = smallStageLanes();
  const __m256i c0 = lanes(t.real[0]), d0 = lanes(t.imag[0]), c1 = lanes(t.real[1]), d1 = lanes(t.imag[1]);
  const __m256i c2 = lanes(t.real[2]), d2 = lanes(t.imag[2]);
  for (int p = 0; p < kFftSize; p += 8) {
    __m256i r = widenEight(re + p), m = widenEight(im + p);
    smallStage8<1>(r, m, c0, d0);
    smallStage8<2>(r, m, c1, d1);
    smallStage8<4>(r, m, c2, d2);
    narrowEight(re + p, r);
    narrowEight(im + p, m);
  }
}

// butterflies on eight j at once: the same products and sums modulo 2^32 in 32-bit lanes.
PARLORA_AVX2_TARGET void butterflies8(std::int16_t* r1, std::int16_t* m1, std::int16_t* r2,
                                                  std::int16_t* m2, const std::int32_t* c, const std::int32_t* d) {
  const __m256i cv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c));
  const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
  const __m256i r2v = widenEight(r2), m2v = widenEight(m2);
  const __m256i f = _mm256_sub_epi32(_mm256_mullo_epi32(r2v, cv), _mm256_mullo_epi32(m2v, dv));
  const __m256i g = _mm256_add_epi32(_mm256_mullo_epi32(r2v, dv), _mm256_mullo_epi32(m2v, cv));
  const __m256i half = _mm256_set1_epi32(32768);
  const __m256i a = _mm256_add_epi32(_mm256_slli_epi32(widenEight(r1), 15), half);
  const __m256i b = _mm256_add_epi32(_mm256_slli_epi32(widenEight(m1), 15), half);
  storeHigh(r1, _mm256_add_epi32(a, f));
  storeHigh(m1, _mm256_add_epi32(b, g));
  storeHigh(r2, _mm256_sub_epi32(a, f));
  storeHigh(m2, _mm256_sub_epi32(b, g));
}

#endif

}  // namespace

void bit_rev(std::int16_t* re, std::int16_t* im) {
  const auto& reversed = reversedIndexes();
  for (int i = 0; i < kFftSize; ++i) {
    const int j = reversed[i];
    if (j > i) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
}

void fftPlain(std::int16_t* re, std::int16_t* im) {
  const auto& twiddles = stageTwiddles();
  bit_rev(re, im);
  smallStages(re, im, twiddles);
  for (int span = 16, stage = 3; span <= kFftSize; span *= 2, ++stage) {
    const int half = span / 2;
    for (int g = 0; g < kFftSize; g += span)
      butterflies(re + g, im + g, re + g + half, im + g + half, twiddles.real[stage].data(),
                  twiddles.imag[stage].data(), half);
  }
}

#if defined(PARLORA_AVX2_AT_RUN_TIME)

PARLORA_AVX2_TARGET void fftAvx2(std::int16_t* re, std::int16_t* im) {
  const auto& twiddles = stageTwiddles();
  bit_rev(re, im);
  smallStagesAvx2(re, im);
  for (int span = 16, stage = 3; span <= kFftSize; span *= 2, ++stage) {
    const int half = span / 2;
    const std::int32_t* c = twiddles.real[stage].data();
    const std::int32_t* d = twiddles.imag[stage].data();
    for (int g = 0; g < kFftSize; g += span)
      for (int j = 0; j < half; j += 8) butterflies8(re + g + j, im + g + j, re + g + half + j, im + g + half + j, c + j, d + j);
  }
}

void fft(std::int16_t* re, std::int16_t* im) {
  if (engines::hasAvx2()) fftAvx2(re, im);
  else fftPlain(re, im);
}

#else

void fftAvx2(std::int16_t* re, std::int16_t* im) { fftPlain(re, im); }

void fft(std::int16_t* re, std::int16_t* im) { fftPlain(re, im); }

#endif

}  // namespace asr
