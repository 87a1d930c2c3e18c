/*
 * Checks the fixed-point MFCC front end from its tables up to whole runs, mostly at 8000 Hz with
 * 200-sample frames and a hop of 80. The fixture builds one-based input vectors and passes them to
 * MFCCInt_SP, whose output holds features, band energies and frame energies with one column per
 * frame. Other tests call single stages (envelope, spectrum, filterbank, windows, channel weights,
 * log normalisation) on small inputs with hand-worked results. Where arithmetic is compared with
 * floating point a tolerance is given; elsewhere the integers must agree exactly. The fixture's
 * chain also lets one test limit memory and watch what is released.
 */
#include "engines/assessment/frontend/MfccFrontEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "engines/assessment/memory/ChainScope.h"
#include "engines/assessment/numeric/FixedPoint.h"
#include "engines/assessment/frontend/MfccTables.h"

namespace assess {
namespace mfcc_front_end_test {

class MfccFrontEndTest : public ::testing::Test {
protected:
    // The vectors are one-based: value(0) goes to v[1], so value sees the time index from 0. It is
    // called once per sample in rising order, which keeps inputs drawn from a generator
    // repeatable.
    IntVector Samples(std::int32_t n, auto value) {
        IntVector v = CreateIntVector(n);
        for (std::int32_t i = 0; i < n; ++i) {
            v[i + 1] = value(i);
        }
        return v;
    }
    // The argument after the first 0 turns the window on, and the last is the channel weighting
    // type, here 0, which adds no offsets. Null comes back when the signal is too short or memory
    // runs out, so callers check before reading.
    IntMfccOutput* Run(ConstIntVector samples) { return MFCCInt_SP(samples, 8000, 200, 80, 12, 3, 20, 0, 1, 0, 0); }

    ChainScope scope_;
};

TEST_F(MfccFrontEndTest, TablesHoldTheDocumentedValues) {
    EXPECT_EQ(MelFreq[0], 0);
    EXPECT_EQ(MelFreq[128], 70322606);
    EXPECT_EQ(Hamming200[0], 2621);
    EXPECT_EQ(Hamming200[99], 32766);
    // Entries 99 and 100 are the two middle points of an even-length symmetric window, hence equal
    // and just under 32768.
    EXPECT_EQ(Hamming200[100], 32766);
    EXPECT_EQ(HammingInt(1200), Hamming1200);
    EXPECT_EQ(HammingInt(400), Hamming400);
    // A length without a table of its own, such as 150, gets the 200-point table, so the argument
    // does not tell the length of the table returned.
    EXPECT_EQ(HammingInt(150), Hamming200);
    for (int k = 0; k <= 128; k += 16) {
        // Bins are 8000 / 256 = 31.25 Hz apart and the table holds mels times 32768. Bin 128 is
        // 4000 Hz, about 2146.07 mel, which gives the 70322606 checked above. The tolerance of 0.5
        // admits only correct rounding.
        EXPECT_NEAR(Frq2MelInt(k), 32768.0 * 1127 * std::log(1 + 31.25 * k / 700), 0.5) << k;
    }
}

TEST_F(MfccFrontEndTest, FrameCountsFollowTheHop) {
    // The count is 1 + (n - 200) / 80 in whole numbers, and a partial last frame is dropped: 279
    // gives 1 + 79 / 80 = 1, 280 gives 2, and 80000 gives 1 + 997 = 998.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{200, 1}, {279, 1}, {280, 2}, {3000, 36}, {80000, 998}};
    for (const auto& [samples, frames] : cases) {
        EXPECT_EQ(MfccFrameCount(samples), frames) << samples;
        IntMfccOutput* out = Run(Samples(samples, [](std::int32_t i) { return (i * 7919) % 2001 - 1000; }));
        ASSERT_NE(out, nullptr) << samples;
        EXPECT_EQ(out->features->rows, 20);
        EXPECT_EQ(out->features->cols, frames) << samples;
        EXPECT_EQ(out->bandEnergies->cols, frames);
        EXPECT_EQ(out->frameEnergies->cols, frames);
        EXPECT_EQ(out->perFrame[0], frames);
        FreeIntMfccOutput(out);
    }
    // One sample short of a frame gives null rather than an output with no columns.
    EXPECT_EQ(Run(Samples(199, [](std::int32_t) { return 0; })), nullptr);
}

// Each call changes one argument of the accepted set: the frame length, the hop or the filter
// count. The 1000 samples fill a frame in all three, so the null cannot come from a short signal.
TEST_F(MfccFrontEndTest, UnsupportedShapesAreRefused) {
    IntVector samples = Samples(1000, [](std::int32_t) { return 0; });
    EXPECT_EQ(MFCCInt_SP(samples, 8000, 256, 80, 12, 3, 20, 0, 1, 0, 0), nullptr);
    EXPECT_EQ(MFCCInt_SP(samples, 8000, 200, 100, 12, 3, 20, 0, 1, 0, 0), nullptr);
    EXPECT_EQ(MFCCInt_SP(samples, 8000, 200, 80, 12, 3, 24, 0, 1, 0, 0), nullptr);
}

// With every band equal there is no tilt, so removing it leaves zeros. The last levelling then
// lifts the peak, here every cell, to 655360, which is also the upper clamp.
TEST_F(MfccFrontEndTest, SilenceGivesTheUpperLimitEverywhere) {
    IntMfccOutput* out = Run(Samples(3000, [](std::int32_t) { return 0; }));
    ASSERT_NE(out, nullptr);
    for (std::size_t i = 0; i < out->features->count(); ++i) {
        ASSERT_EQ(out->features->data[i], 655360) << i;
    }
}

TEST_F(MfccFrontEndTest, FrameEnergyIsTheSquareSumBeforeWindowing) {
    IntMfccOutput* out = Run(Samples(1000, [](std::int32_t) { return 16384; }));
    ASSERT_NE(out, nullptr);
    for (std::int32_t f = 0; f < out->frameEnergies->cols; ++f) {
        // 16384 squared is 2^28, so 200 samples give 200 * 2^28 >> 30 = 50. Summing after the
        // window would give much less, because its weights fall to 2621 / 32768 at the edges.
        EXPECT_EQ(out->frameEnergies->at(0, f), (200LL << 28) >> 30);
    }
}

TEST_F(MfccFrontEndTest, EnvelopeOfASpikeHoldsAndSpreadsIt) {
    IntVector magnitudes = CreateIntVector(128);
    magnitudes[41] = 1600;
    IntVector envelope = CreateIntVector(128);
    SpenvInt(magnitudes, envelope);
    EXPECT_EQ(envelope[0], 128);
    // The spike of 1600 comes back as three quarters, 1200, stays at 600 for distances 2 to 4 and
    // is gone at distance 6. Both sides must match, so the result may not depend on the direction
    // of the scan.
    const std::int32_t expected[] = {1200, 900, 600, 600, 600, 300, 0, 0};
    for (std::int32_t d = 0; d < 8; ++d) {
        EXPECT_EQ(envelope[41 + d], expected[d]) << d;
        EXPECT_EQ(envelope[41 - d], expected[d]) << d;
    }
}

TEST_F(MfccFrontEndTest, SpectrumMagnitudesAreThoseOfThePlainDft) {
    // An impulse of height h has a flat |DFT| of h: the envelope is 3/4 h.
    // 32000 fits 16 bits (no scaling); 40000 is halved once before the FFT,
    // which coarsens the magnitudes to steps of 512.
    for (const auto& [height, tolerance] : {std::pair{32000, 0}, std::pair{40000, 512}}) {
        IntVector frame = CreateIntVector(256);
        // Element 1 is time 0, so the impulse has no phase turn and each bin has the same real
        // value.
        frame[1] = height;
        IntVector envelope = CreateIntVector(128);
        ApplyFBankFFTInt(frame, envelope);
        for (std::int32_t k = 1; k <= 128; ++k) {
            ASSERT_NEAR(envelope[k], height * 3 / 4, tolerance) << height << " bin " << k;
        }
    }
    // A cosine of amplitude 100 at bin 16: |DFT| = 128 * 100 there.
    IntVector frame = CreateIntVector(256);
    for (std::int32_t n = 0; n < 256; ++n) {
        frame[n + 1] = static_cast<std::int32_t>(std::lround(100 * std::cos(2 * std::numbers::pi * 16 * n / 256)));
    }
    IntVector envelope = CreateIntVector(128);
    ApplyFBankFFTInt(frame, envelope);
    // Index 17 is bin 16, since bin 0 sits at index 1. The cosine makes 16 whole turns in 256
    // samples, so it falls into one bin, and the envelope keeps 3/4 of it: 9600, give or take 256
    // for rounded samples and 16-bit arithmetic.
    EXPECT_NEAR(envelope[17], 12800 * 3 / 4, 12800 * 0.02);
}

// The band energies with AVX2 (where the processor has it) and without, with 20 filters (their
// supports) and another count (all bins), over frames at the edges of int32 and drawn ones of
// every scale: the envelopes and the bands agree exactly.
TEST_F(MfccFrontEndTest, ChosenAndPortableBandEnergiesAgree) {
    std::mt19937 random(5);
    struct Frame {
        const char* name;
        std::function<std::int32_t(std::int32_t)> value;
    };
    const std::vector<Frame> frames = {
        {"zero", [](std::int32_t) { return 0; }},
        {"largest", [](std::int32_t) { return INT32_MAX; }},
        {"smallest", [](std::int32_t) { return INT32_MIN; }},
        {"alternating edges", [](std::int32_t n) { return n % 2 ? INT32_MIN : INT32_MAX; }},
        {"impulse", [](std::int32_t n) { return n == 0 ? 32767 : 0; }},
        {"drawn, full scale", [&](std::int32_t) { return static_cast<std::int32_t>(random()); }},
        {"drawn, 16 bits", [&](std::int32_t) { return static_cast<std::int32_t>(random()) >> 16; }},
        {"drawn, 8 bits", [&](std::int32_t) { return static_cast<std::int32_t>(random()) >> 24; }},
        {"tone", [](std::int32_t n) { return static_cast<std::int32_t>(3e6 * std::sin(0.3 * n)); }},
    };
    for (const std::int32_t filters : {20, 13}) {
        IntMatrixD* bank = InitFBankInt(200, filters, 8000);
        ASSERT_NE(bank, nullptr);
        IntMatrixD* chosen = CreateIntMatrixD(filters, 3);
        IntMatrixD* portable = CreateIntMatrixD(filters, 3);
        for (const Frame& f : frames) {
            SCOPED_TRACE(::testing::Message() << f.name << ", " << filters << " filters");
            // Built once and given to both routines, because the drawn cases advance the generator
            // with each call and a second build would hold other values.
            IntVector frame = Samples(256, f.value);
            IntVector chosenEnvelope = CreateIntVector(128), portableEnvelope = CreateIntVector(128);
            // Results go to column 1 of three, so a routine that ignored its column argument would
            // leave the compared cells unfilled.
            FrameBandEnergies(frame, bank, chosen, 1, chosenEnvelope);
            FrameBandEnergiesPortable(frame, bank, portable, 1, portableEnvelope);
            // The range of 129 covers slot 0 as well as the 128 bins.
            EXPECT_TRUE(std::equal(chosenEnvelope, chosenEnvelope + 129, portableEnvelope));
            for (std::int32_t p = 0; p < filters; ++p) EXPECT_EQ(chosen->at(p, 1), portable->at(p, 1)) << p;
        }
    }
}

TEST_F(MfccFrontEndTest, FilterbankTrianglesHaveTheirSupportsAndSumToOne) {
    IntMatrixD* bank = InitFBankInt(200, 20, 8000);
    ASSERT_NE(bank, nullptr);
    for (std::int32_t p = 0; p < 20; ++p) {
        for (std::int32_t k = 0; k < 128; ++k) {
            // The support tables count bins from 1 and include both ends, while the bank's columns
            // count from 0. Weights must be non-zero throughout the support, so summing over it
            // alone loses nothing.
            const bool inside = k >= kFilterFirst[p] - 1 && k <= kFilterLast[p] - 1;
            EXPECT_EQ(bank->at(p, k) != 0, inside) << "filter " << p << " bin " << k;
        }
    }
    // Neighbouring triangles overlap so that one falls as the next rises, and their weights add up
    // to 32768, which is 1.0. The check starts where filter 1 begins, because filter 0 rises with
    // no lower neighbour to make up the rest.
    for (std::int32_t k = kFilterFirst[1] - 1; k < kFilterFirst[19] - 1; ++k) {
        std::int32_t sum = 0;
        for (std::int32_t p = 0; p < 20; ++p) {
            sum += bank->at(p, k);
        }
        EXPECT_EQ(sum, 32768) << k;
    }
    EXPECT_EQ(InitFBankInt(200, 31, 8000), nullptr);
}

// The result is the zero-based index of the last value not above x, one less than the count: 20
// gives 2, past both duplicates, and -1 means that all values lie above x. The values must be
// ascending.
TEST_F(MfccFrontEndTest, IndFindTopBelowCountsTheValuesNotAboveX) {
    const std::int32_t values[] = {10, 20, 20, 30};
    EXPECT_EQ(IndFindTopBelowFInt(values, 4, 5), -1);
    EXPECT_EQ(IndFindTopBelowFInt(values, 4, 10), 0);
    EXPECT_EQ(IndFindTopBelowFInt(values, 4, 20), 2);
    EXPECT_EQ(IndFindTopBelowFInt(values, 4, 99), 3);
}

TEST_F(MfccFrontEndTest, TimeWindowsCutTheBufferWithZeroPadding) {
    IntMatrixD* buffer = CreateIntMatrixD(2, 5);
    for (std::int32_t i = 0; i < 10; ++i) {
        buffer->data[i] = i + 1;
    }
    // Only three windows of 4 fit whole in 10 samples at hop 3. The fourth starts at sample 10 and
    // is filled up with zeros.
    const std::int32_t count = TimeWinsCount(10, 4, 3, 1);
    ASSERT_EQ(count, 4);
    IntTimeWinsOutput* out = CreateIntTimeWinsOutput(4, count);
    // The scratch spans all the windows with their padding: the last starts 3 * 3 samples in and
    // is 4 long, so 13 values.
    std::vector<std::int32_t> scratch(4 + 3 * 3);
    TimeWinsInt_SP(buffer, 4, 3, 1, out, scratch.data());
    const std::int32_t expected[4][4] = {{1, 2, 3, 4}, {4, 5, 6, 7}, {7, 8, 9, 10}, {10, 0, 0, 0}};
    for (std::int32_t w = 0; w < 4; ++w) {
        for (std::int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(out->windows->at(i, w), expected[w][i]) << w << "," << i;
        }
        // Bounds are one-based and inclusive, and they ignore the padding: the last window is 10
        // to 13 although the buffer ends at 10.
        EXPECT_EQ(out->bounds->at(0, w), 3 * w + 1);
        EXPECT_EQ(out->bounds->at(1, w), 4 + 3 * w);
    }
}

TEST_F(MfccFrontEndTest, ChannelWeightsAddTheirOffsets) {
    struct Case {
        std::int32_t type;
        std::int32_t row;
        std::int32_t offset;
    };
    // Divided by 32768 the offsets are 0.7, 1.5, -0.9, 1.7 and -0.2, cut toward zero: 0.7 * 32768
    // = 22937.6 becomes 22937. Types 0 and 2 leave the cells read here at zero.
    const Case cases[] = {{1, 16, 22937}, {1, 19, 49152}, {3, 18, -29491}, {4, 0, 55705}, {4, 5, -6553}, {0, 19, 0}, {2, 0, 0}};
    for (const auto& c : cases) {
        IntMatrixD* m = CreateIntMatrixD(20, 2);
        ChannelWeightInt(m, c.type, 15);
        EXPECT_EQ(m->at(c.row, 0), c.offset) << c.type << " row " << c.row;
        EXPECT_EQ(m->at(c.row, 1), c.offset);
        EXPECT_EQ(m->at(3, 0), 0);
    }
}

// Band energies of one frame against a double-precision reference: Hamming
// window, |DFT| of the zero-padded frame, the same envelope and the filterbank.
TEST_F(MfccFrontEndTest, BandEnergiesFollowADoublePrecisionReference) {
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 6000.0);
    IntVector samples = Samples(200, [&](std::int32_t) { return static_cast<std::int32_t>(noise(random)); });
    IntMfccOutput* out = Run(samples);
    ASSERT_NE(out, nullptr);
    std::vector<double> spectrum(129);
    for (int k = 0; k < 128; ++k) {
        std::complex<double> sum = 0;
        for (int n = 0; n < 200; ++n) {
            // The floor matches an arithmetic right shift by 15, which rounds negative products
            // down rather than toward zero.
            const double windowed = std::floor(samples[n + 1] * static_cast<double>(Hamming200[n]) / 32768);
            // The sum stops at 200 samples because the padding up to 256 is zero, yet the angle
            // still divides by 256, the transform length.
            sum += windowed * std::polar(1.0, -2 * std::numbers::pi * k * n / 256);
        }
        spectrum[k + 1] = std::abs(sum);
    }
    spectrum[0] = 128;
    std::vector<std::int32_t> rounded(spectrum.begin(), spectrum.end());
    IntVector envelope = CreateIntVector(128);
    SpenvInt(rounded.data(), envelope);
    IntMatrixD* bank = InitFBankInt(200, 20, 8000);
    for (std::int32_t p = 0; p < 20; ++p) {
        double expected = 0;
        for (std::int32_t k = 0; k < 128; ++k) {
            // The weight is divided by 2^15 and the envelope by 2^5, together the shift of 20 that
            // brings a band sum to its stored scale.
            expected += bank->at(p, k) / 32768.0 * envelope[k + 1] / 32.0;
        }
        EXPECT_NEAR(out->bandEnergies->at(p, 0), expected, expected * 0.01 + 2) << "band " << p;
    }
}

TEST_F(MfccFrontEndTest, ToneRaisesItsBandAndFeaturesStayInRange) {
    IntVector samples = Samples(8000, [](std::int32_t i) {
        return static_cast<std::int32_t>(std::lround(8000 * std::sin(2 * std::numbers::pi * 1000 * i / 8000.0)));
    });
    IntMfccOutput* out = Run(samples);
    ASSERT_NE(out, nullptr);
    // 1000 Hz is bin 32, inside filters 9 (bins 29..38) and 10 (bins 34..44) near filter 9's peak.
    const std::int32_t frame = out->features->cols / 2;
    std::int32_t loudest = 0;
    for (std::int32_t p = 1; p < 20; ++p) {
        if (out->features->at(p, frame) > out->features->at(loudest, frame)) {
            loudest = p;
        }
    }
    EXPECT_EQ(loudest, 9);
    for (std::size_t i = 0; i < out->features->count(); ++i) {
        // The limits are those of the last levelling step, 0.1 and 20.0 times 32768.
        ASSERT_GE(out->features->data[i], 3277);
        ASSERT_LE(out->features->data[i], 655360);
    }
}

// A band whose peak lies within 10 of 1024 takes the mean of all band peaks
// as its peak, which raises its floor (peak / 1000000) when the other bands
// are loud; a band whose peak is 1034 keeps it (floor 0).
TEST_F(MfccFrontEndTest, BandPeakNearOneTakesTheMeanPeak) {
    constexpr std::int32_t kLoud = 15000000;
    auto bandZeroOverBandTen = [](std::int32_t peak) {
        IntMatrixD* bands = CreateIntMatrixD(20, 40);
        for (std::int32_t f = 0; f < 40; ++f) {
            bands->at(0, f) = 1000;
            for (std::int32_t p = 1; p < 20; ++p) {
                bands->at(p, f) = kLoud;
            }
        }
        // Only frame 5 holds the peak, and the result is read at frame 20, where the input is 1000
        // in both runs. Any change there comes through the band's floor. Taking the difference to
        // band 10 cancels the level shift that all bands share.
        bands->at(0, 5) = peak;
        IntMatrixD* features = LogMelNormaliseInt(bands, 0);
        return features->at(0, 20) - features->at(10, 20);
    };
    const std::int32_t floor = (1020 + 19 * kLoud) / 20 / 1000000;
    ASSERT_EQ(floor, 14);
    const std::int32_t expected = FixLog(1000 + floor, 10) - FixLog(1000, 10);
    // The effect must be well above the tolerance of 100 below, or that check would pass even if
    // the floor were not raised.
    EXPECT_GT(expected, 300);
    EXPECT_NEAR(bandZeroOverBandTen(1020) - bandZeroOverBandTen(1034), expected, 100);
}

TEST_F(MfccFrontEndTest, AllocationFailureKeepsNothing) {
    IntVector samples = Samples(3000, [](std::int32_t i) { return i % 100; });
    // Measured after the samples are made, so that their own memory counts on both sides of the
    // comparison.
    const std::int64_t held = scope_.chain().memInUse();
    scope_.chain().setLimit(held + 15000);  // fails while the output is being made
    EXPECT_EQ(Run(samples), nullptr);
    // Null alone could also mean a refused shape; the error flag shows that memory ran out.
    EXPECT_TRUE(chain_error());
    EXPECT_EQ(scope_.chain().memInUse(), held);
}

}  // namespace mfcc_front_end_test
}  // namespace assess
