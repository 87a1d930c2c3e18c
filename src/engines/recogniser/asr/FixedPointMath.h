// Integer kernels shared by the recogniser: exponential and logarithm
// approximations behind the log-add of scores, a normalising 32-bit division
// and an integer square root.
//
// Scores are signed 16-bit natural-log values in Q6 (64 = 1.0); probabilities
// are Q15 (32768 = 1.0). Every function is bit-exact integer arithmetic.
#pragma once

#include <cstdint>

namespace asr {

// e^x for x <= 0 given in Q(q); unsigned Q15 result (32768 for x = 0, 0 when
// -x*log2(e) reaches 16).
std::uint16_t hlr_expn(std::int16_t x, int q);

// ln(1 + x) for x an unsigned Q15 value in 0..32768; Q15 result.
std::int16_t hlr_log_one(std::uint16_t x);

// e^x for x of either sign in Q(q): returns a 16-bit mantissa and writes its
// Q format to exponent (15 for x <= 0).
std::uint16_t hlr_expn_q(std::int16_t x, int q, int& exponent);

// ln(e^a + e^b) of two Q6 scores, at most 32767.
std::int16_t hlr_logsum(std::int16_t a, std::int16_t b);

// a / b in Q9 (0 when a is 0; b = 0 is taken as 1).
std::int32_t div32_32(std::int32_t a, std::int32_t b);

// Integer square root (0 for a <= 0).
std::int32_t fx_sqrt(std::int32_t a);

}  // namespace asr
