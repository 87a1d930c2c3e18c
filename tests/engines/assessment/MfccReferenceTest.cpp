// The front end against a plain step-by-step rendering of the same arithmetic:
// framing, energy, window, spectrum, envelope, filterbank, logarithms and the
// level and tilt normalisation, with the loudest frames picked from the order
// of the exchange sort (SortIntVector) itself.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engines/assessment/AssessmentFixture.h"
#include "engines/assessment/memory/ChainScope.h"
#include "engines/assessment/numeric/FixFFT.h"
#include "engines/assessment/numeric/FixedPoint.h"
#include "engines/assessment/frontend/MfccFrontEnd.h"
#include "engines/assessment/frontend/MfccTables.h"
#include "engines/assessment/PlainFixFFT.h"
#include "engines/assessment/files/WaveFile.h"

namespace assess {
namespace mfcc_reference_test {

using Matrix = std::vector<std::vector<std::int32_t>>;  // [row][column]

// Keeps the low 32 bits, so sums wrap modulo 2^32 as in 32-bit arithmetic: 2^31 becomes INT32_MIN.
// Going through 64 bits first avoids signed overflow.
std::int32_t Wrap(std::int64_t x) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(x)); }

// Bands are indexed [filter][frame], and energies hold one value per frame, taken before the
// window.
struct Reference {
    Matrix bands;
    std::vector<std::int32_t> energies;
};

// Band energies and frame energies of every frame, one frame at a time.
Reference PlainBands(const std::vector<std::int32_t>& samples, bool window) {
    IntMatrixD* bank = InitFBankInt(200, 20, 8000);
    // Equal to 1 + (n - 200) / 80 for whole frames: 200 samples give 80 / 80 = 1 and 280 give 2.
    // The size is unsigned, so callers must bring at least one full frame.
    const auto frames = static_cast<std::int32_t>((samples.size() - 120) / 80);
    Reference out{Matrix(20, std::vector<std::int32_t>(frames)), {}};
    for (std::int32_t f = 0; f < frames; ++f) {
        // Clearing all 256 places each time gives the zero padding after the 200 samples.
        std::int64_t x[256] = {};
        std::int64_t energy = 0;
        std::uint32_t peak = 0;
        for (int i = 0; i < 200; ++i) {
            x[i] = samples[static_cast<std::size_t>(f * 80 + i)];
            // The energy must be taken before the next line overwrites x[i] with its windowed
            // value.
            energy += x[i] * x[i];
            x[i] = window ? static_cast<std::int32_t>((x[i] * Hamming200[i]) >> 15) : x[i];
            // The peak is unsigned because the magnitude of INT32_MIN, 2^31, does not fit a signed
            // 32-bit integer. The negation itself is done in 64 bits.
            peak = std::max(peak, static_cast<std::uint32_t>(x[i] < 0 ? -x[i] : x[i]));
        }
        out.energies.push_back(static_cast<std::int32_t>(energy >> 30));
        int shift = 0;
        // Counts the halvings that bring the peak under 32768: 40000 needs one and becomes 20000.
        // A peak of 2^31 turns negative in this cast, so the loop does not run and the shift stays
        // 0. The front end has to behave the same way for the extreme signal to match.
        for (auto p = static_cast<std::int32_t>(peak); p >= 32768; p >>= 1) {
            ++shift;
        }
        std::int16_t re[256];
        std::int16_t im[256] = {};
        for (int n = 0; n < 256; ++n) {
            re[n] = static_cast<std::int16_t>(static_cast<std::int32_t>(x[n]) >> shift);
        }
        PlainFixFFT(re, im);
        // Slot 0 holds the fixed 128 and stands before the spectrum. Bins 0 to 127 go to slots 1
        // to 128, and bin 128 is left out.
        std::int32_t magnitudes[129] = {128};
        for (int k = 0; k < 128; ++k) {
            // Two squares of -32768 add up to 2^31, one more than a signed 32-bit integer holds,
            // hence 64 bits.
            const std::int64_t power = std::int64_t{re[k]} * re[k] + std::int64_t{im[k]} * im[k];
            // Taking the shift off the 7 makes up for the bits dropped before the transform, so
            // frames of different loudness end on one scale.
            magnitudes[k + 1] = ShiftIntToQ15(static_cast<std::int32_t>(FloorSqrt(power)), 7 - shift);
        }
        std::int32_t envelope[129];
        SpenvInt(magnitudes, envelope);
        for (int p = 0; p < 20; ++p) {
            std::int64_t sum = 0;
            // The support table is one-based and inclusive at both ends, so j runs over zero-based
            // bins, and the envelope slot of bin j is j + 1.
            for (int j = kFilterFirst[p] - 1; j <= kFilterLast[p] - 1; ++j) {
                sum += std::int64_t{bank->at(p, j)} * envelope[j + 1];
            }
            // Of the 20 bits, 15 undo the scale of the filter weights and 5 divide the envelope by
            // 32.
            out.bands[p][f] = static_cast<std::int32_t>(sum >> 20);
        }
    }
    FreeIntMatrixD(bank);
    return out;
}

// m + level - mean of the two half-peaks of the column maxima over the first rows, limited.
void PlainLevel(Matrix& m, std::size_t rows, std::int32_t level, std::int32_t low, std::int32_t high) {
    const std::size_t n = m[0].size();
    std::vector<std::int32_t> maxima(n);
    for (std::size_t f = 0; f < n; ++f) {
        maxima[f] = m[0][f];
        // Only the first rows vote for the peak, but the shift below moves all rows. With 15 of 20
        // rows voting, the upper five can end above the level, and then only the clamp holds them.
        for (std::size_t p = 1; p < rows; ++p) {
            maxima[f] = std::max(maxima[f], m[p][f]);
        }
    }
    std::int32_t peak = maxima[0];
    // A single frame has no second half to search, so its own maximum serves as the peak.
    if (n >= 2) {
        // With an odd number of frames the first half gets the extra one: 5 frames split into 3
        // and 2.
        const std::size_t half = n / 2 + n % 2;
        const std::int32_t first = *std::max_element(maxima.begin(), maxima.begin() + half);
        const std::int32_t second = *std::max_element(maxima.begin() + half, maxima.end());
        peak = static_cast<std::int32_t>((std::int64_t{first} + second) >> 1);
    }
    for (auto& row : m) {
        for (auto& x : row) {
            // The wrap comes before the clamp, so a sum past the 32-bit range is limited by its
            // wrapped value and not by its true one.
            x = std::clamp(Wrap(std::int64_t{x} + level - peak), low, high);
        }
    }
}

// The frames at the last `kept` positions of the exchange sort's order of the column sums.
std::vector<std::int32_t> SortedLoudest(const Matrix& m, std::int32_t kept) {
    const auto n = static_cast<std::int32_t>(m[0].size());
    IntVector sums = CreateIntVector(n);
    for (std::int32_t f = 0; f < n; ++f) {
        // Column sums are unsigned so that they wrap instead of overflowing; the cast back to
        // signed decides the order.
        std::uint32_t sum = 0;
        for (const auto& row : m) {
            sum += static_cast<std::uint32_t>(row[f]);
        }
        sums[f + 1] = static_cast<std::int32_t>(sum);
    }
    // The sort returns one-based positions in ascending order of the sums, in an array that itself
    // starts at 0. Its order among equal sums decides which tied frames are kept, so another sort
    // would not do here.
    std::int32_t* order = SortIntVector(sums);
    std::vector<std::int32_t> loudest(order + (n - kept), order + n);
    for (auto& f : loudest) {
        --f;
    }
    chain_free(order);
    FreeIntVector(sums);
    return loudest;
}

void PlainRemoveTilt(Matrix& m) {
    const auto frames = static_cast<std::int32_t>(m[0].size());
    // Drops about 10/18 of the frames, rounded to nearest in units of 1/1024, and then keeps one
    // more. For 100 frames, 1024000 / 18 = 56888, plus 512 and shifted gives 56, so 45 are kept. A
    // single frame gives 1 - 1 + 1 = 1, so kept is not zero and the divisions below are defined.
    const std::int32_t kept = frames - (((frames * 10 * 1024) / 18 + 512) >> 10) + 1;
    // Sums wrap in unsigned arithmetic, and the signed division then cuts toward zero. The bands
    // first to last are both included.
    auto mean = [&m](std::int32_t f, int first, int last) {
        std::uint32_t sum = 0;
        for (int p = first; p <= last; ++p) {
            sum += static_cast<std::uint32_t>(m[p][f]);
        }
        return static_cast<std::int32_t>(sum) / (last - first + 1);
    };
    std::uint32_t lo = 0;
    std::uint32_t hi = 0;
    for (const std::int32_t f : SortedLoudest(m, kept)) {
        // Band 9 counts in both halves: the lower mean covers 10 bands and the upper one 11.
        lo += static_cast<std::uint32_t>(mean(f, 0, 9));
        hi += static_cast<std::uint32_t>(mean(f, 9, 19));
    }
    const std::int32_t h = static_cast<std::int32_t>(lo) / kept;
    const std::int32_t t = static_cast<std::int32_t>(hi) / kept;
    // The division comes before the doubling, and the order matters: a difference of 39 gives 1 *
    // 2 = 2, where 39 / 10 would give 3.
    const std::int32_t slope = ((t - h) / 20) * 2;
    // Together with the slope this is the line through h at position 5 and t at position 15,
    // positions counting from 1. With h = 200 and t = 100 the slope is -10 and the intercept 250,
    // so position 5 gives 200 and position 15 gives 100.
    const std::int32_t intercept = h + h / 2 - t / 2;
    for (std::size_t p = 0; p < m.size(); ++p) {
        for (auto& x : m[p]) {
            x = Wrap(std::int64_t{x} - static_cast<std::int64_t>(p + 1) * slope - intercept);
        }
    }
}

// The order of steps matters: the floor goes in before the logarithm, the channel offsets after
// it, and the first levelling comes before the loudest frames are chosen for the tilt.
Matrix PlainFeatures(const Matrix& bands, std::int32_t weightingType) {
    std::uint32_t peakSum = 0;
    std::vector<std::int32_t> peaks;
    for (const auto& row : bands) {
        peaks.push_back(*std::max_element(row.begin(), row.end()));
        peakSum += static_cast<std::uint32_t>(peaks.back());
    }
    const std::int32_t meanPeak = static_cast<std::int32_t>(peakSum) / 20;
    Matrix m = bands;
    for (std::size_t p = 0; p < 20; ++p) {
        // The floor grows with the band's peak: a peak of 15000000 adds 15 to each cell, and one
        // under 1000000 adds nothing. A peak from 1015 to 1033 is replaced by the mean of all band
        // peaks.
        const std::int32_t floor = (std::abs(std::abs(peaks[p]) - 1024) < 10 ? meanPeak : peaks[p]) / 1000000;
        for (auto& x : m[p]) {
            x = FixLog(Wrap(std::int64_t{x} + floor), 10);
        }
    }
    IntMatrixD* weighted = CreateIntMatrixD(20, static_cast<std::int32_t>(m[0].size()));
    ChannelWeightInt(weighted, weightingType, 15);  // the offsets alone, added below
    for (std::size_t p = 0; p < 20; ++p) {
        for (std::size_t f = 0; f < m[p].size(); ++f) {
            m[p][f] += weighted->at(static_cast<std::int32_t>(p), static_cast<std::int32_t>(f));
        }
    }
    FreeIntMatrixD(weighted);
    // This pass stops values at 0 from below but sets no real upper limit, since INT32_MAX is the
    // largest value a cell can hold.
    PlainLevel(m, 20, 327680, 0, INT32_MAX);
    PlainRemoveTilt(m);
    // Removing the tilt can leave negative values, so the level is set again, this time from the
    // lowest 15 bands and with both final limits.
    PlainLevel(m, 15, 655360, 3277, 655360);
    return m;
}

// Relies on row-major data: row p starts at p * cols. The copy stays valid after the matrix is
// freed.
Matrix Rows(const IntMatrixD* m) {
    Matrix rows(static_cast<std::size_t>(m->rows));
    for (std::int32_t p = 0; p < m->rows; ++p) {
        rows[p].assign(m->data + static_cast<std::size_t>(p) * m->cols, m->data + static_cast<std::size_t>(p + 1) * m->cols);
    }
    return rows;
}

// The width comes from the first row, so the rows must be non-empty and of equal length. The
// caller frees the matrix.
IntMatrixD* ToMatrix(const Matrix& rows) {
    IntMatrixD* m = CreateIntMatrixD(static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(rows[0].size()));
    for (std::size_t p = 0; p < rows.size(); ++p) {
        std::copy(rows[p].begin(), rows[p].end(), m->data + p * rows[p].size());
    }
    return m;
}

class MfccReferenceTest : public ::testing::Test {
protected:
    // MFCCInt_SP against the plain path for every window flag and weighting type.
    void ExpectMatchesPlainPath(const std::vector<std::int32_t>& samples, const std::string& name) {
        IntVector v = CreateIntVector(static_cast<std::int32_t>(samples.size()));
        // The library vector is one-based, while the plain path reads the same samples from 0.
        std::copy(samples.begin(), samples.end(), v + 1);
        for (const int window : {0, 1}) {
            // Computed once per window flag, because the weighting enters only after the band
            // energies. The same bands then serve all four weightings.
            const Reference plain = PlainBands(samples, window != 0);
            for (const int weighting : {0, 1, 3, 4}) {
                IntMfccOutput* out = MFCCInt_SP(v, 8000, 200, 80, 12, 3, 20, 0, window, 0, weighting);
                // Stops before the output is read; a signal shorter than one frame would end here.
                ASSERT_NE(out, nullptr) << name;
                EXPECT_EQ(Rows(out->bandEnergies), plain.bands) << name << " window " << window;
                EXPECT_EQ(Rows(out->frameEnergies)[0], plain.energies) << name;
                EXPECT_EQ(Rows(out->features), PlainFeatures(plain.bands, weighting))
                    << name << " window " << window << " weighting " << weighting;
                FreeIntMfccOutput(out);
            }
        }
        FreeIntVector(v);
    }

    ChainScope scope_;
};

// Calls value in index order, so noise from a seeded generator comes out the same in each run.
std::vector<std::int32_t> Generated(std::size_t n, auto value) {
    std::vector<std::int32_t> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
        samples[i] = value(static_cast<std::int32_t>(i));
    }
    return samples;
}

TEST_F(MfccReferenceTest, SynthesisedSignalsMatchThePlainPath) {
    std::mt19937 random(11);
    std::uniform_int_distribution<std::int32_t> full(-32768, 32767);
    std::uniform_int_distribution<std::int32_t> tiny(-3, 3);
    const auto sine = [](double hz, double amplitude) {
        return [=](std::int32_t i) {
            return static_cast<std::int32_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * i / 8000)));
        };
    };
    ExpectMatchesPlainPath(Generated(8000, sine(440, 12000)), "sine 440");
    // A peak of 384000 is beyond 16 bits. Without the window, four halvings bring it to 24000
    // before the transform.
    ExpectMatchesPlainPath(Generated(8000, sine(3000, 12000 * 32)), "sine 3000 x32");
    ExpectMatchesPlainPath(Generated(8000, [&](std::int32_t) { return full(random); }), "noise");
    ExpectMatchesPlainPath(Generated(8000, [&](std::int32_t) { return full(random) * 32; }), "noise x32");
    ExpectMatchesPlainPath(Generated(8000, [&](std::int32_t) { return tiny(random); }), "faint noise");
    ExpectMatchesPlainPath(Generated(8000, [](std::int32_t) { return 0; }), "silence");
    // One frame takes the branch of PlainLevel without halves and keeps exactly that frame for the
    // tilt.
    ExpectMatchesPlainPath(Generated(200, [](std::int32_t) { return 0; }), "one silent frame");
    // Peaks of exactly 2^31 in magnitude, and a square burst in silence (many tied frame sums).
    ExpectMatchesPlainPath(Generated(2000, [](std::int32_t i) { return i % 250 == 0 ? INT32_MIN : i % 3 - 1; }), "extreme");
    ExpectMatchesPlainPath(
        Generated(8000, [](std::int32_t i) { return i > 3000 && i < 5000 ? (i % 40 < 20 ? 9000 : -9000) : 0; }),
        "burst");
}

TEST_F(MfccReferenceTest, SpeechMatchesThePlainPath) {
    const auto sentence = testing::AssessmentFixture::speak("frontend_reference", "Please read after me.");
    const auto pool = WaveFile::ReadWaveFile(sentence.wav);
    ASSERT_TRUE(pool.has_value());
    std::vector<std::int32_t> samples(pool->samples.begin(), pool->samples.end());
    ExpectMatchesPlainPath(samples, "speech");
    for (auto& x : samples) {
        // Any sample above 1023 now exceeds 16 bits, so the same speech also goes through the
        // scaling before the transform.
        x *= 32;
    }
    ExpectMatchesPlainPath(samples, "speech x32");
}

// Band matrices whose frames are mostly rearrangements of two columns: their
// sums tie in two large groups of different frames, and the groups straddle
// the cut of the loudest frames, so which tied frames count changes the tilt.
TEST_F(MfccReferenceTest, TiedFrameSumsPickTheExchangeSortsFrames) {
    std::mt19937 random(3);
    const auto column = [&random] {
        std::vector<std::int32_t> values(20);
        for (auto& x : values) {
            // Values under 100000 give each band a floor of 0, so a rearranged column keeps the
            // sum of its logarithms as well as its plain sum.
            x = static_cast<std::int32_t>(random() % 100000);
        }
        return values;
    };
    int straddled = 0;
    for (int trial = 0; trial < 60; ++trial) {
        const int frames = 1 + static_cast<int>(random() % 400);
        const std::vector<std::int32_t> bases[2] = {column(), column()};
        Matrix bands(20, std::vector<std::int32_t>(frames));
        for (int f = 0; f < frames; ++f) {
            const unsigned kind = random() % 10;
            // Of ten kinds, four use the first base column, three the second and three a fresh
            // one, so about 70 percent of the frames fall into the two tied groups.
            std::vector<std::int32_t> values = kind < 7 ? bases[kind % 2] : column();
            // Shuffling keeps the column's sum but moves its values between bands. Tied frames
            // therefore have different lower and upper means, and choosing another of them changes
            // the tilt.
            std::shuffle(values.begin(), values.end(), random);
            for (int p = 0; p < 20; ++p) {
                bands[p][f] = values[p];
            }
        }
        IntMatrixD* input = ToMatrix(bands);
        // The types run from 0 to 4, which brings in type 2, not used by the signal tests above.
        IntMatrixD* features = LogMelNormaliseInt(input, trial % 5);
        ASSERT_NE(features, nullptr);
        EXPECT_EQ(Rows(features), PlainFeatures(bands, trial % 5)) << "trial " << trial;
        FreeIntMatrixD(features);
        FreeIntMatrixD(input);
        // Must stay the same formula as in PlainRemoveTilt, or the count below would look at the
        // wrong cut.
        const std::int32_t kept = frames - (((frames * 10 * 1024) / 18 + 512) >> 10) + 1;
        std::vector<std::int32_t> sums(bands[0].size());
        for (const auto& row : bands) {
            for (std::size_t f = 0; f < row.size(); ++f) {
                sums[f] += row[f];
            }
        }
        std::vector<std::int32_t> sorted = sums;
        std::sort(sorted.begin(), sorted.end());
        // The smallest sum that is still kept. If the same value also occurs before this position,
        // one tied group lies on both sides of the cut and the trial counts as straddled.
        const std::int32_t cut = sorted[static_cast<std::size_t>(frames - kept)];
        straddled += std::count(sorted.begin(), sorted.begin() + (frames - kept), cut) > 0 ? 1 : 0;
    }
    EXPECT_GT(straddled, 20);  // the tie case is what this test is about
}

TEST_F(MfccReferenceTest, WindowingIsThe64BitProductShifted) {
    std::mt19937 random(9);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    for (const std::int32_t cols : {1, 3}) {
        IntMatrixD* windows = CreateIntMatrixD(200, cols);
        for (std::size_t k = 0; k < windows->count(); ++k) {
            // Both ends of the 32-bit range come back every five cells, and the rest is drawn.
            windows->data[k] = k % 5 == 0 ? INT32_MIN : k % 5 == 1 ? INT32_MAX : any(random);
        }
        // ApplyWinsInt writes its products over the samples, so the expected values need a copy
        // taken first.
        const std::vector<std::int32_t> before(windows->data, windows->data + windows->count());
        ApplyWinsInt(windows, 1);
        for (std::int32_t i = 0; i < 200; ++i) {
            for (std::int32_t w = 0; w < cols; ++w) {
                const std::int64_t x = before[static_cast<std::size_t>(i * cols + w)];
                // Rows are sample times and columns are frames. The first cell is INT32_MIN, and
                // with the weight 2621 it gives -2621 * 65536 = -171769856; the product needs 64
                // bits before the shift.
                ASSERT_EQ(windows->at(i, w), static_cast<std::int32_t>((x * Hamming200[i]) >> 15)) << i << " " << w;
            }
        }
        FreeIntMatrixD(windows);
    }
}

// FixFFTReal takes the 32-bit values and the shift itself, while the plain stages get values
// already shifted and a zero imaginary part. All 256 bins of both parts must be equal. Everything
// lives in local arrays, so the test needs no fixture.
TEST(FixFFTRealTest, MatchesThePlainStagesOnTheShiftedValues) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    for (int trial = 0; trial < 200; ++trial) {
        // Shifts run from 0 to 17. Below 16 a shifted value may not fit 16 bits, and the cast
        // keeps its low 16: INT32_MAX with shift 0 becomes -1. FixFFTReal has to narrow in the
        // same way.
        const std::int32_t shift = trial % 18;
        std::int32_t values[256];
        std::int16_t re[256];
        std::int16_t im[256] = {};
        for (int n = 0; n < 256; ++n) {
            values[n] = trial % 3 == 0 ? (n % 2 == 0 ? INT32_MIN : INT32_MAX) : any(random);
            re[n] = static_cast<std::int16_t>(values[n] >> shift);
        }
        PlainFixFFT(re, im);
        std::int16_t realRe[256];
        std::int16_t realIm[256];
        FixFFTReal(values, shift, realRe, realIm);
        ASSERT_TRUE(std::equal(re, re + 256, realRe)) << "trial " << trial;
        ASSERT_TRUE(std::equal(im, im + 256, realIm)) << "trial " << trial;
    }
}

}  // namespace mfcc_reference_test
}  // namespace assess
