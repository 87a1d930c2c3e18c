// 256-point radix-2 decimation-in-time FFT on 16-bit arrays, in place.
// Every stage halves, so the output is the transform divided by 256.
#pragma once

#include <cstdint>

namespace asr {

constexpr int kFftSize = 256;

// The standard 8-bit bit-reversal permutation of both arrays.
void bit_rev(std::int16_t* re, std::int16_t* im);

// With AVX2 where engines::hasAvx2(), with fftPlain otherwise.
void fft(std::int16_t* re, std::int16_t* im);

// The two forms fft chooses between; both give the same values. fftAvx2 only where engines::hasAvx2().
void fftPlain(std::int16_t* re, std::int16_t* im);
void fftAvx2(std::int16_t* re, std::int16_t* im);

}  // namespace asr
