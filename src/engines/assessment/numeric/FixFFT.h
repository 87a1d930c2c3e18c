#pragma once

#include <cstdint>

namespace assess {

// Twiddle factors of the 256-point transform: w_real[k] = 32767 cos(2 pi k / 256),
// w_imag[k] = -32767 sin(2 pi k / 256), truncated toward zero (w_imag[64] = -32766).
extern const std::int16_t w_real[128];
extern const std::int16_t w_imag[128];

// In-place 256-point forward transform of 16-bit data, halving (with rounding)
// at each of the eight stages: the output is the DFT divided by 256, in
// natural order. Results beyond the int16 range wrap.
void FixFFT(std::int16_t* re, std::int16_t* im);
// FixFFT of the 256 real values values[n] >> shift (kept in 16 bits, wrapping)
// with zero imaginary parts, into re and im: the same results, with less work.
void FixFFTReal(const std::int32_t* values, std::int32_t shift, std::int16_t* re, std::int16_t* im);
// Both run sixteen butterflies at a time with AVX2 where the processor has it.
// The Baseline forms always take the portable path (SSE2 on x86-64), with the
// same operations per value: the reference the AVX2 path is tested against.
void FixFFTBaseline(std::int16_t* re, std::int16_t* im);
void FixFFTRealBaseline(const std::int32_t* values, std::int32_t shift, std::int16_t* re, std::int16_t* im);

// In-place bit-reversal permutation of both arrays (size 256, 8 bits in FixFFT).
void bit_rev(std::int16_t* re, std::int16_t* im, std::int32_t size, std::int32_t bits);

}  // namespace assess
