#include "engines/recogniser/asr/Fft256.h"

#include <utility>

#include "engines/recogniser/asr/FrontEndTables.h"

namespace asr {
namespace {

int reverse8(int v) {
  int r = 0;
  for (int bit = 0; bit < 8; ++bit) r |= ((v >> bit) & 1) << (7 - bit);
  return r;
}

}  // namespace

void bit_rev(std::int16_t* re, std::int16_t* im) {
  for (int i = 0; i < kFftSize; ++i) {
    const int j = reverse8(i);
    if (j > i) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
}

void fft(std::int16_t* re, std::int16_t* im) {
  const auto& wr = twiddleReal();
  const auto& wi = twiddleImag();
  bit_rev(re, im);
  for (int span = 2, groups = 128; span <= kFftSize; span *= 2, groups /= 2) {
    const int half = span / 2;
    for (int g = 0; g < groups; ++g) {
      for (int j = 0; j < half; ++j) {
        const int i1 = g * span + j;
        const int i2 = i1 + half;
        const std::int64_t c = wr[groups * j];
        const std::int64_t d = wi[groups * j];
        const std::int64_t f = re[i2] * c - im[i2] * d;
        const std::int64_t gi = re[i2] * d + im[i2] * c;
        const std::int64_t r1 = re[i1];
        const std::int64_t m1 = im[i1];
        re[i1] = static_cast<std::int16_t>((r1 * 32768 + f + 32768) >> 16);
        im[i1] = static_cast<std::int16_t>((m1 * 32768 + gi + 32768) >> 16);
        re[i2] = static_cast<std::int16_t>((r1 * 32768 - f + 32768) >> 16);
        im[i2] = static_cast<std::int16_t>((m1 * 32768 - gi + 32768) >> 16);
      }
    }
  }
}

}  // namespace asr
