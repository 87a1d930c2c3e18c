#pragma once

#include <cstdint>

namespace assess {

// Scalar fixed-point helpers. Qn: an integer x stands for x / 2^n. Right shifts
// are arithmetic; divisions truncate toward zero.

// 2^n for n from 0 to 31.
std::uint32_t TellQMax(std::int32_t n);
// A Qq value in Q15.
std::int32_t ShiftIntToQ15(std::int32_t x, std::int32_t q);
// A Qq value rounded to the nearest integer (halves up); x itself when q is 0.
std::int32_t IntRound(std::int32_t x, std::int32_t q);
// a (Qqa) to the integer power n, in Qqr; 1.0 for n <= 0.
std::int32_t IntPow(std::int32_t a, std::int32_t n, std::int32_t qa, std::int32_t qr);
// Floor of the square root (the digit-by-digit root in base 4), exact for
// 0 <= x < 2^31; 0 for x <= 0.
std::int32_t IntSqrt(std::int32_t x);
// Floor of the square root of 0 <= x < 2^52; 0 for x <= 0.
std::int64_t FloorSqrt(std::int64_t x);
// Square root rounded to the nearest integer.
std::int32_t SquareRootRounded(std::int32_t x);
// Root of a Qq value; on return *q holds the root's format (q / 2).
std::int32_t FixSqrt(std::int32_t x, std::int32_t* q);
// log2(x / 2^q) in Q9 (512 per octave); x <= 0 counts as 1; x below 2^31.
std::int16_t Log2Polyfit(std::int64_t x, std::int32_t q);
// Natural log of x / 2^q in Q15.
std::int32_t FixLog(std::int64_t x, std::int32_t q);

// Coefficients of the base-2 logarithm polynomial (Horner order; the five
// trailing zeros are not read).
inline constexpr std::int16_t COEF_LOG2POLY[14] = {-781, 5338, -16182, 28637, -32768, 25419, -13767,
                                                   5640, -1536, 0, 0, 0, 0, 0};

}  // namespace assess
