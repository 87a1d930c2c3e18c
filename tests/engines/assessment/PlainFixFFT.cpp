/*
 * Runs a radix-2 transform in place on 256 real and 256 imaginary values. bit_rev first puts the
 * input into bit-reversed order, which lets the butterflies of span 2, 4 and so on up to 256 leave
 * the result in natural order.
 */
#include "engines/assessment/PlainFixFFT.h"

#include "engines/assessment/numeric/FixFFT.h"

namespace assess {

void PlainFixFFT(std::int16_t* re, std::int16_t* im) {
    constexpr int kN = 256;
    bit_rev(re, im, kN, 8);
    for (int span = 2; span <= kN; span *= 2) {
        for (int t0 = 0; t0 < kN; t0 += span) {
            for (int j = 0; j < span / 2; ++j) {
                const int t = t0 + j;
                const int u = t + span / 2;
                const int k = (kN / span) * j;
                const std::int64_t tr = std::int64_t{re[u]} * w_real[k] - std::int64_t{im[u]} * w_imag[k];
                const std::int64_t ti = std::int64_t{re[u]} * w_imag[k] + std::int64_t{im[u]} * w_real[k];
                const std::int64_t a = std::int64_t{re[t]} * 32768;
                const std::int64_t b = std::int64_t{im[t]} * 32768;
                // The shift by 16 undoes the factor 32768 and also halves, so the eight stages
                // scale the result by 1/256. Adding 32768 rounds: 101 becomes 51.
                re[t] = static_cast<std::int16_t>((a + tr + 32768) >> 16);
                im[t] = static_cast<std::int16_t>((b + ti + 32768) >> 16);
                re[u] = static_cast<std::int16_t>((a - tr + 32768) >> 16);
                im[u] = static_cast<std::int16_t>((b - ti + 32768) >> 16);
            }
        }
    }
}

}  // namespace assess
