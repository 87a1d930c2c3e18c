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

// One radix-2 butterfly between (re[0], im[0]) and (re[half], im[half]) with
// twiddle (c, d); every output is halved with rounding.
inline void butterfly(std::int16_t* re, std::int16_t* im, int half, std::int32_t c, std::int32_t d) {
  // |F|, |G| <= 2 x 32768 x 32767 fit 32 bits; the rounded sums need 64.
  const std::int32_t f = re[half] * c - im[half] * d;
  const std::int32_t g = re[half] * d + im[half] * c;
  const std::int64_t a = std::int64_t{re[0]} * 32768 + 32768;
  const std::int64_t b = std::int64_t{im[0]} * 32768 + 32768;
  re[0] = static_cast<std::int16_t>((a + f) >> 16);
  im[0] = static_cast<std::int16_t>((b + g) >> 16);
  re[half] = static_cast<std::int16_t>((a - f) >> 16);
  im[half] = static_cast<std::int16_t>((b - g) >> 16);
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
  // Spans 2 and 4: few butterflies per group, so loop over the groups innermost.
  for (int span = 2, stage = 0; span <= 4; span *= 2, ++stage)
    for (int j = 0; j < span / 2; ++j)
      for (int g = 0; g < kFftSize; g += span)
        butterfly(re + g + j, im + g + j, span / 2, twiddles.real[stage][j], twiddles.imag[stage][j]);
  for (int span = 8, stage = 2; span <= kFftSize; span *= 2, ++stage) {
    const int half = span / 2;
    for (int g = 0; g < kFftSize; g += span)
      for (int j = 0; j < half; ++j)
        butterfly(re + g + j, im + g + j, half, twiddles.real[stage][j], twiddles.imag[stage][j]);
  }
}

}  // namespace asr
