/*
 * Tests the 256-point fixed-point FFT in two ways. Bit-exact comparisons run FixFFT against the
 * plain stage loops and the portable path, and FixFFTReal against its own portable form. Numerical
 * checks compare the bins with a double-precision DFT or with known spectra, allowing a few units
 * of rounding. The transforms overwrite their input, so copies or reference bins must be made
 * before a transform runs.
 */
#include "engines/assessment/numeric/FixFFT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>

#include "engines/assessment/PlainFixFFT.h"

namespace assess {
namespace fix_f_f_t_test {

constexpr int kN = 256;

// Forward DFT divided by 256, in double precision.
std::complex<double> ReferenceBin(const std::int16_t* re, const std::int16_t* im, int k) {
    std::complex<double> sum = 0;
    for (int n = 0; n < kN; ++n) {
        const double angle = -2 * std::numbers::pi * k * n / kN;
        sum += std::complex<double>(re[n], im[n]) * std::polar(1.0, angle);
    }
    return sum / static_cast<double>(kN);
}

// Runs FixFFT on re/im and `other` on a copy of them; whether both give the same bins.
bool SameAsFixFFT(void (*other)(std::int16_t*, std::int16_t*), std::int16_t* re, std::int16_t* im) {
    std::int16_t otherRe[kN];
    std::int16_t otherIm[kN];
    std::copy(re, re + kN, otherRe);
    std::copy(im, im + kN, otherIm);
    // After this call re and im hold the bins, not the input, so a caller that needs the samples
    // again must have kept them elsewhere.
    FixFFT(re, im);
    other(otherRe, otherIm);
    return std::equal(re, re + kN, otherRe) && std::equal(im, im + kN, otherIm);
}

TEST(FixFFTTest, MatchesThePlainStageLoopsBitForBit) {
    std::mt19937 random(5);
    // The small limit draws values from -101 to 100; the large one covers the whole int16 range,
    // where overflow in the stages would show.
    for (const int limit : {100, 32767}) {
        std::uniform_int_distribution<int> sample(-limit - 1, limit);
        for (int trial = 0; trial < 50; ++trial) {
            std::int16_t re[kN];
            std::int16_t im[kN];
            for (int n = 0; n < kN; ++n) {
                re[n] = static_cast<std::int16_t>(sample(random));
                // Even trials are purely real signals, odd ones fully complex.
                im[n] = static_cast<std::int16_t>(trial % 2 == 0 ? 0 : sample(random));
            }
            ASSERT_TRUE(SameAsFixFFT(PlainFixFFT, re, im)) << limit << " trial " << trial;
        }
    }
}

// Input patterns for the comparison of the machine's transform path (AVX2
// where the processor has it) with the portable one: the extremes, where the
// butterflies' carries and borrows and the int16 wrap-around come in, and draws.
struct Pattern {
    const char* name;
    std::int32_t (*value)(int n, std::mt19937& random);
};

std::int32_t Drawn(std::mt19937& random) { return std::uniform_int_distribution<std::int32_t>(INT32_MIN, INT32_MAX)(random); }

const Pattern kPatterns[] = {
    {"zeros", [](int, std::mt19937&) { return 0; }},
    {"all minimum", [](int, std::mt19937&) { return INT32_MIN; }},
    {"all maximum", [](int, std::mt19937&) { return INT32_MAX; }},
    {"alternating extremes", [](int n, std::mt19937&) { return n % 2 == 0 ? INT32_MIN : INT32_MAX; }},
    {"impulse", [](int n, std::mt19937&) { return n == 0 ? INT32_MIN : 0; }},
    {"int16 extremes in steps", [](int n, std::mt19937&) { return n % 3 == 0 ? -32768 : n % 3 == 1 ? 32767 : -1; }},
    {"drawn", [](int, std::mt19937& random) { return Drawn(random); }},
    {"drawn small", [](int, std::mt19937& random) { return Drawn(random) >> 24; }},
};

TEST(FixFFTTest, MachinePathMatchesThePortablePathBitForBit) {
    std::mt19937 random(11);
    for (const Pattern& pattern : kPatterns) {
        for (int trial = 0; trial < 40; ++trial) {
            // Forty trials run through the shifts 0 to 17 at least twice.
            const std::int32_t shift = trial % 18;
            std::int32_t values[kN];
            std::int16_t re[kN];
            std::int16_t im[kN];
            for (int n = 0; n < kN; ++n) {
                values[n] = pattern.value(n, random);
                // The cast keeps the low 16 bits of the shifted value, so small shifts wrap:
                // INT32_MAX gives -1 at shift 0 and 32767 at shift 16. The same values and shift
                // go to FixFFTReal below.
                re[n] = static_cast<std::int16_t>(values[n] >> shift);
                // Even trials repeat the real part; odd ones take the pattern in reverse order,
                // reduced to its upper 16 bits.
                im[n] = static_cast<std::int16_t>(trial % 2 == 0 ? re[n] : pattern.value(kN - 1 - n, random) >> 16);
            }
            ASSERT_TRUE(SameAsFixFFT(FixFFTBaseline, re, im)) << pattern.name << " trial " << trial;
            std::int16_t portableRe[kN];
            std::int16_t portableIm[kN];
            // The previous comparison has overwritten re and im, which does not matter here: they
            // now serve as outputs, and the input is values with the shift.
            FixFFTReal(values, shift, re, im);
            FixFFTRealBaseline(values, shift, portableRe, portableIm);
            ASSERT_TRUE(std::equal(re, re + kN, portableRe)) << pattern.name << " real, trial " << trial;
            ASSERT_TRUE(std::equal(im, im + kN, portableIm)) << pattern.name << " real, trial " << trial;
        }
    }
}

TEST(FixFFTTest, TwiddleTablesAreTruncatedCosinesAndSines) {
    for (int k = 0; k < 128; ++k) {
        // Truncation matters: at k = 32 the product is about 23169.8 and the table must hold
        // 23169, not 23170.
        EXPECT_EQ(w_real[k], static_cast<std::int16_t>(std::trunc(32767 * std::cos(2 * std::numbers::pi * k / 256))));
        // At k = 64 the formula gives -32767 while the table holds -32766, so that entry is
        // checked by itself below.
        if (k != 64) {
            EXPECT_EQ(w_imag[k], static_cast<std::int16_t>(std::trunc(-32767 * std::sin(2 * std::numbers::pi * k / 256))));
        }
    }
    EXPECT_EQ(w_imag[64], -32766);
}

TEST(FixFFTTest, BitReversalIsTheCompletePermutation) {
    std::int16_t re[kN];
    std::int16_t im[kN];
    for (int i = 0; i < kN; ++i) {
        re[i] = static_cast<std::int16_t>(i);
        // The negated index in the imaginary part shows that both arrays are permuted alike.
        im[i] = static_cast<std::int16_t>(-i);
    }
    bit_rev(re, im, kN, 8);
    for (int i = 0; i < kN; ++i) {
        int reversed = 0;
        for (int b = 0; b < 8; ++b) {
            // Bit b moves to bit 7 - b: index 1 lands at 128, and 6 (00000110) at 96 (01100000).
            reversed |= ((i >> b) & 1) << (7 - b);
        }
        EXPECT_EQ(re[i], reversed) << i;
        EXPECT_EQ(im[i], -reversed) << i;
    }
}

TEST(FixFFTTest, ImpulseGivesAFlatSpectrum) {
    // An impulse of 256 has the value 256 in every bin, which the division by 256 turns into
    // exactly 1.
    std::int16_t re[kN] = {256};
    std::int16_t im[kN] = {};
    FixFFT(re, im);
    for (int k = 0; k < kN; ++k) {
        EXPECT_EQ(re[k], 1) << k;
        EXPECT_EQ(im[k], 0) << k;
    }
}

TEST(FixFFTTest, SinePutsItsEnergyInItsBin) {
    std::int16_t re[kN];
    std::int16_t im[kN] = {};
    for (int n = 0; n < kN; ++n) {
        re[n] = static_cast<std::int16_t>(std::lround(20000 * std::sin(2 * std::numbers::pi * 10 * n / kN)));
    }
    FixFFT(re, im);
    // 20000 sin: the DFT is -j 128 * 20000 at bin 10 and +j 128 * 20000 at bin 246; / 256 gives 10000.
    EXPECT_NEAR(im[10], -10000, 3);
    EXPECT_NEAR(im[246], 10000, 3);
    for (int k = 0; k < kN; ++k) {
        if (k != 10 && k != 246) {
            // Ten whole periods fit in the 256 samples, so nothing leaks into other bins and what
            // remains there is rounding error.
            EXPECT_LE(std::abs(re[k]) + std::abs(im[k]), 3) << k;
        }
    }
}

TEST(FixFFTTest, RandomInputMatchesTheScaledDftWithinRounding) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-32000, 32000);
    std::int16_t re[kN];
    std::int16_t im[kN];
    for (int n = 0; n < kN; ++n) {
        re[n] = static_cast<std::int16_t>(sample(random));
        im[n] = static_cast<std::int16_t>(sample(random));
    }
    std::complex<double> expected[kN];
    for (int k = 0; k < kN; ++k) {
        // Computed for all bins before FixFFT replaces the samples with its output.
        expected[k] = ReferenceBin(re, im, k);
    }
    FixFFT(re, im);
    for (int k = 0; k < kN; ++k) {
        EXPECT_NEAR(re[k], expected[k].real(), 3.0) << k;
        EXPECT_NEAR(im[k], expected[k].imag(), 3.0) << k;
    }
}

}  // namespace fix_f_f_t_test
}  // namespace assess
