#include "engines/recogniser/asr/Fft256.h"

#include <array>
#include <utility>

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

void fft(std::int16_t* re, std::int16_t* im) {
  const auto& twiddles = stageTwiddles();
  bit_rev(re, im);
  smallStage<1>(re, im, twiddles.real[0].data(), twiddles.imag[0].data());
  smallStage<2>(re, im, twiddles.real[1].data(), twiddles.imag[1].data());
  smallStage<4>(re, im, twiddles.real[2].data(), twiddles.imag[2].data());
  for (int span = 16, stage = 3; span <= kFftSize; span *= 2, ++stage) {
    const int half = span / 2;
    for (int g = 0; g < kFftSize; g += span)
      butterflies(re + g, im + g, re + g + half, im + g + half, twiddles.real[stage].data(),
                  twiddles.imag[stage].data(), half);
  }
}

}  // namespace asr
