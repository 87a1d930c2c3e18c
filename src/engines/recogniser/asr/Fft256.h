// 256-point radix-2 decimation-in-time FFT on 16-bit arrays, in place.
// Every stage halves, so the output is the transform divided by 256.
#pragma once

#include <cstdint>

namespace asr {

constexpr int kFftSize = 256;

// The standard 8-bit bit-reversal permutation of both arrays.
void bit_rev(std::int16_t* re, std::int16_t* im);

void fft(std::int16_t* re, std::int16_t* im);

}  // namespace asr
