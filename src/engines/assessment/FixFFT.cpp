/*
 * Transforms 256 complex 16-bit values in place with a radix-2 fixed-point FFT. FixFFT() first
 * puts the input into bit-reversed order, which the butterfly stages need to deliver their output
 * in natural order. Eight stages then combine blocks of 2, 4 and so on up to 256 entries, using
 * the twiddle tables at the end. Each stage halves its results to limit growth, so the output is
 * the transform divided by 256.
 */
#include "engines/assessment/FixFFT.h"

#include <cstdint>
#include <utility>

namespace assess {

namespace {

// Wraps instead of saturating: 40000 becomes -25536.
std::int16_t Low16(std::int64_t x) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(x & 0xFFFF)); }

// The low 32 bits, as a 32-bit product or sum would keep them.
std::int32_t Wrap32(std::int64_t x) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(x)); }

// Moves bit 0 of i to the top of a field of the given width, bit 1 below it, and so on. With 8
// bits, 1 becomes 128 and 6 becomes 96.
std::int32_t ReverseBits(std::int32_t i, std::int32_t bits) {
    std::int32_t e = 0;
    for (std::int32_t b = 0; b < bits; ++b) {
        e = (e << 1) | ((i >> b) & 1);
    }
    return e;
}

void Exchange(std::int16_t* re, std::int16_t* im, std::int32_t a, std::int32_t b) {
    std::swap(re[a], re[b]);
    std::swap(im[a], im[b]);
}

// One butterfly of the top entry t and the bottom entry u with twiddle k.
void Butterfly(std::int16_t* re, std::int16_t* im, std::int32_t t, std::int32_t u, std::int32_t k) {
    const std::int32_t wr = w_real[k];
    const std::int32_t wi = w_imag[k];
    // The twiddles are scaled by about 32768, so the top entry is multiplied by 32768 below to
    // match. All four values are computed before the writes, because both entries are overwritten.
    const std::int32_t tr = Wrap32(std::int64_t{re[u]} * wr - std::int64_t{im[u]} * wi);
    const std::int32_t ti = Wrap32(std::int64_t{re[u]} * wi + std::int64_t{im[u]} * wr);
    const std::int64_t a = static_cast<std::int64_t>(re[t]) * 32768;
    const std::int64_t b = static_cast<std::int64_t>(im[t]) * 32768;
    // Shifting by 16 removes the 15 fractional bits and halves the result, with 32768 added for
    // rounding. For real parts 100 and 50 with k = 0, the outputs are 75 and 25.
    re[t] = Low16((a + tr + 32768) >> 16);
    im[t] = Low16((b + ti + 32768) >> 16);
    re[u] = Low16((a - tr + 32768) >> 16);
    im[u] = Low16((b - ti + 32768) >> 16);
}

}  // namespace

// Swaps each index with its bit reversal exactly once. size must be 1 << bits and at most 256, the
// length of the flag array.
void bit_rev(std::int16_t* re, std::int16_t* im, std::int32_t size, std::int32_t bits) {
    bool flagged[256] = {};
    const std::int32_t mask = size - 1;
    for (std::int32_t i = 1; i < size / 2; ++i) {
        if (flagged[i]) {
            continue;
        }
        const std::int32_t e = ReverseBits(i, bits);
        if (e == i) {
            continue;
        }
        Exchange(re, im, i, e);
        flagged[i] = flagged[e] = true;
        // The reversal of a complement is the complement of the reversal, so one lookup settles
        // two pairs, and the loop needs only the lower half. For i = 1 it swaps 1 with 128 and 254
        // with 127.
        const std::int32_t h = mask & ~i;
        const std::int32_t l = mask & ~e;
        // Some pairs are their own complement: 15 reverses to 240, which is also its complement.
        // Without this test they would be swapped back.
        if (!flagged[h]) {
            Exchange(re, im, h, l);
            flagged[h] = flagged[l] = true;
        }
    }
}

void FixFFT(std::int16_t* re, std::int16_t* im) {
    constexpr std::int32_t kSize = 256;
    bit_rev(re, im, kSize, 8);
    for (std::int32_t span = 2; span <= kSize; span *= 2) {
        // The group count is also the twiddle step. At span 8 there are 32 groups and j runs to 3,
        // giving k = 0, 32, 64 and 96; k stays below 128 at every span.
        const std::int32_t groups = kSize / span;
        const std::int32_t half = span / 2;
        for (std::int32_t p = 0; p < groups; ++p) {
            for (std::int32_t j = 0; j < half; ++j) {
                const std::int32_t t = p * span + j;
                Butterfly(re, im, t, t + half, groups * j);
            }
        }
    }
}
// Twiddle factors, see the header.
const std::int16_t w_real[128] = {
    32767, 32757, 32727, 32678, 32609, 32520, 32412, 32284, 32137, 31970,
    31785, 31580, 31356, 31113, 30851, 30571, 30272, 29955, 29621, 29268,
    28897, 28510, 28105, 27683, 27244, 26789, 26318, 25831, 25329, 24811,
    24278, 23731, 23169, 22594, 22004, 21402, 20787, 20159, 19519, 18867,
    18204, 17530, 16845, 16150, 15446, 14732, 14009, 13278, 12539, 11792,
    11038, 10278, 9511, 8739, 7961, 7179, 6392, 5601, 4807, 4011,
    3211, 2410, 1607, 804, 0, -804, -1607, -2410, -3211, -4011,
    -4807, -5601, -6392, -7179, -7961, -8739, -9511, -10278, -11038, -11792,
    -12539, -13278, -14009, -14732, -15446, -16150, -16845, -17530, -18204, -18867,
    -19519, -20159, -20787, -21402, -22004, -22594, -23169, -23731, -24278, -24811,
    -25329, -25831, -26318, -26789, -27244, -27683, -28105, -28510, -28897, -29268,
    -29621, -29955, -30272, -30571, -30851, -31113, -31356, -31580, -31785, -31970,
    -32137, -32284, -32412, -32520, -32609, -32678, -32727, -32757,
};

// Negative sine values, which make this the forward transform. For k below 64, entry k equals
// w_real[k + 64], for example -804 at k = 1.
const std::int16_t w_imag[128] = {
    0, -804, -1607, -2410, -3211, -4011, -4807, -5601, -6392, -7179,
    -7961, -8739, -9511, -10278, -11038, -11792, -12539, -13278, -14009, -14732,
    -15446, -16150, -16845, -17530, -18204, -18867, -19519, -20159, -20787, -21402,
    -22004, -22594, -23169, -23731, -24278, -24811, -25329, -25831, -26318, -26789,
    -27244, -27683, -28105, -28510, -28897, -29268, -29621, -29955, -30272, -30571,
    -30851, -31113, -31356, -31580, -31785, -31970, -32137, -32284, -32412, -32520,
    -32609, -32678, -32727, -32757, -32766, -32757, -32727, -32678, -32609, -32520,
    -32412, -32284, -32137, -31970, -31785, -31580, -31356, -31113, -30851, -30571,
    -30272, -29955, -29621, -29268, -28897, -28510, -28105, -27683, -27244, -26789,
    -26318, -25831, -25329, -24811, -24278, -23731, -23169, -22594, -22004, -21402,
    -20787, -20159, -19519, -18867, -18204, -17530, -16845, -16150, -15446, -14732,
    -14009, -13278, -12539, -11792, -11038, -10278, -9511, -8739, -7961, -7179,
    -6392, -5601, -4807, -4011, -3211, -2410, -1607, -804,
};

}  // namespace assess
