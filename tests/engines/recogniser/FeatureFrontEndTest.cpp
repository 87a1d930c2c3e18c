/*
 * Checks the fixed-point feature front end from its tables up to whole windows: window, twiddle,
 * mel and cosine tables, logarithm and power, vector packing, the 256-point transform, the cosine
 * transforms and the regression. Expected values come from double arithmetic with a tolerance,
 * from fixed numbers, or from literal 64-bit loops that the fast forms must match bit for bit.
 * Tests of whole windows first fill a FrontEndSettings with dim_p2_init, which picks the tables
 * and scales that mfcc_a_window and the cosine transforms then work with.
 */
#include "engines/recogniser/asr/FeatureFrontEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "engines/recogniser/asr/Fft256.h"
#include "engines/recogniser/asr/FixedLog.h"
#include "engines/recogniser/asr/GaussianDistance.h"
#include "engines/recogniser/asr/VectorPacking.h"

namespace asr {
namespace feature_front_end_test {

constexpr double kPi = std::numbers::pi;

std::vector<std::int16_t> tone(double hz, double amplitude, int count, int offset = 0) {
  std::vector<std::int16_t> s(count);
  for (int i = 0; i < count; ++i) s[i] = static_cast<std::int16_t>(amplitude * std::sin(2 * kPi * hz * (i + offset) / 8000.0));
  return s;
}

TEST(FrontEndTables, WindowAndTwiddles) {
  EXPECT_EQ(hammingWindow()[0], 2621);
  EXPECT_EQ(hammingWindow()[255], 2621);
  // Scaled by 32767, the window is 0.08 at both ends, 2621.36 cut to 2621, and symmetric, so its
  // peak is shared by entries 127 and 128.
  EXPECT_EQ(hammingWindow()[127], 32765);
  EXPECT_EQ(hammingWindow()[128], 32765);
  EXPECT_EQ(twiddleReal()[0], 32767);
  EXPECT_EQ(twiddleImag()[64], -32766);
  EXPECT_EQ(twiddleImag()[0], 0);
}

TEST(FrontEndTables, MelRowsMatchTheShippedTables) {
  struct Row { const MelTable* table; int bin; MelBin expected; };
  // Bins lie 8000 / 256 = 31.25 Hz apart. With 26 filters the low centres are 1000 / 14 = 71.43 Hz
  // apart, so bin 1 lies 0.4375 of the way to the first centre: a = 0.4375 * 16384 = 7168 and b is
  // the remaining 9216.
  const Row rows[] = {
      {&melFilter26(), 0, {0, 0, 16384}},      {&melFilter26(), 1, {0, 7168, 9216}},
      {&melFilter26(), 2, {0, 14336, 2048}},   {&melFilter26(), 3, {1, 5119, 11264}},
      {&melFilter26(), 8, {3, 8191, 8192}},    {&melFilter26(), 40, {16, 1443, 14940}},
      {&melFilter26(), 127, {26, 15118, 1265}}, {&melFilter20(), 1, {0, 5632, 10752}},
      {&melFilter20(), 3, {1, 512, 15872}},    {&melFilter20(), 32, {11, 0, 16384}},
      {&melFilter20(), 127, {20, 15395, 988}},
  };
  for (const Row& r : rows) {
    const MelBin& got = (*r.table)[r.bin];
    EXPECT_EQ(got.u, r.expected.u) << "bin " << r.bin;
    EXPECT_EQ(got.a, r.expected.a) << "bin " << r.bin;
    EXPECT_EQ(got.b, r.expected.b) << "bin " << r.bin;
  }
}

TEST(FrontEndTables, MelTablesAreMonotoneTriangles) {
  for (const auto* table : {&melFilter26(), &melFilter20()}) {
    for (int k = 1; k < 128; ++k) {
      EXPECT_GE((*table)[k].u, (*table)[k - 1].u);
      // The two weights split a bin between neighbouring filters, so they must add up to 16384.
      // Rounding may lose one unit, as in 5119 + 11264 = 16383 for bin 3.
      EXPECT_NEAR((*table)[k].a + (*table)[k].b, 16384, 1);
    }
  }
}

TEST(FrontEndTables, CosineTablesFollowTheDctRule) {
  auto count = [](const auto& table, int magnitude) {
    int n = 0;
    for (std::size_t i = 1; i < table.size(); ++i)
      n += std::count_if(table[i].begin(), table[i].end(), [&](int v) { return std::abs(v) == magnitude; });
    return n;
  };
  EXPECT_EQ(count(cosXfm26(), 13448), 14);  // exact value 13447.996
  EXPECT_EQ(count(cosXfm20(), 13448), 0);
  // An exact 1 or -1 is stored as 32766 outside row 0. With 26 columns it needs i * (2j + 1) to be
  // a multiple of 52: rows 4, 8 and 12 at columns 6 and 19, six entries.
  EXPECT_EQ(count(cosXfm26(), 32766), 6);   // exact +-1 outside row 0
  EXPECT_EQ(count(cosXfm20(), 32766), 4);
  EXPECT_EQ(count(cosXfm26(), 32767), 0);
  EXPECT_EQ(cosXfm26()[0][0], 32767);
  EXPECT_EQ(cosXfm26()[4][6], -32766);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 20; ++j)
      EXPECT_NEAR(cosXfm20()[i][j], 32767 * std::cos(kPi * i * (j + 0.5) / 20), 1.0);
}

TEST(FixedLog, LogAndPowTrackDoubleReference) {
  // The result is 512 * (log2 x - b): x = 1000 with b = 5 gives 512 * 4.966, about 2542.
  for (std::int64_t x : {1LL, 3LL, 1000LL, 65535LL, 1LL << 29, (1LL << 31) - 1, 1LL << 34})
    for (int b : {0, 5, -7})
      EXPECT_NEAR(log_polyfit(x, b), 512.0 * (std::log2(double(x)) - b), 3.0) << x << " " << b;
  // Zero has no logarithm and is taken as 1.
  EXPECT_EQ(log_polyfit(0, 0), log_polyfit(1, 0));
  for (int v = 1; v <= 15870; v += 97)
    EXPECT_NEAR(pow_polyfit(v), std::exp2(v / 512.0), std::exp2(v / 512.0) * 1e-3 + 1.0) << v;
  // Below the range the power becomes 0, and above it the largest 32-bit value: 15871 / 512 is
  // 30.998, just short of the exponent 31 that no longer fits.
  EXPECT_EQ(pow_polyfit(-513), 0);
  EXPECT_EQ(pow_polyfit(-512), 1);
  EXPECT_EQ(pow_polyfit(0), 1);
  EXPECT_EQ(pow_polyfit(15871), 2147483647);
}

TEST(FixedLog, TablesHoldThePolynomialsValuesEverywhere) {
  // The fits evaluated here at run time, entry by entry, against the tables made at compile time.
  for (std::size_t i = 0; i < kFixedLogTables.mantissa.size(); ++i) {
    ASSERT_EQ(kFixedLogTables.mantissa[i], log_mantissa_fit(FixedLogTables::kMantissaStart + std::int64_t(i))) << i;
  }
  for (std::size_t f = 0; f < kFixedLogTables.fraction.size(); ++f) {
    ASSERT_EQ(kFixedLogTables.fraction[f], pow_fraction_fit(std::int64_t(f))) << f;
  }
}

TEST(FixedLog, Q15Scaling) {
  // 26214 * 1000 / 32768 is 799.99 and is cut to 799, while 32768 stands for exactly 1 and must
  // return the value unchanged.
  EXPECT_EQ(q15_x(26214, 1000), 799);
  EXPECT_EQ(q15_x(32768, 12345), 12345);
  EXPECT_EQ(q15_x(32768, -12345), -12345);
  EXPECT_EQ(q15_x(16384, 0), 0);
}

TEST(VectorPacking, NeighbourCoding) {
  struct Case { std::int32_t value; int shift; std::int16_t expected; };
  // The value is shifted left, rounded to the nearest multiple of 256 and capped at 127 * 256 =
  // 32512. 0x0181 is 385, nearer to 512 than to 256; 20000 << 2 is 80000 and is capped.
  for (const Case& c : {Case{32600, 0, 32512}, Case{-300, 0, -256}, Case{0x3FFF, 1, 0x7F00},
                        Case{0x0181, 0, 0x0200}, Case{-0x0181, 0, -0x0200}, Case{100, 0, 0},
                        Case{128, 0, 256}, Case{20000, 2, 32512}})
    EXPECT_EQ(nbr_coding(c.value, c.shift), c.expected) << c.value << " << " << c.shift;
}

TEST(VectorPacking, PackThenUnpackKeepsTheCodingGrid) {
  const std::int16_t scale[6] = {4, 2, 0, 2, 1, 0};
  const std::int16_t vector[6] = {1000, -3000, 12345, 77, -500, -20000};
  std::int16_t packed[3];
  std::int16_t back[6];
  vector_packing(vector, packed, scale, 3);
  vector_unpacking(packed, back, scale, 3);
  // Unpacking gives the coded value shifted back, not the original: 1000 << 4 = 16000 is coded as
  // 63 * 256 = 16128, which returns as 1008.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], nbr_coding(vector[i], scale[i]) >> scale[i]) << i;
  // Null scales mean no shift. Element i shares a word with element i + 3, the first in the high
  // byte.
  vector_packing(vector, packed, nullptr, 3);
  EXPECT_EQ(static_cast<std::uint16_t>(packed[0]), 0x0400u | 0x00u);  // 1000 -> 0x0400, 77 -> 0
}

TEST(FeatureFrontEnd, FftMatchesDoubleDftDividedBy256) {
  std::int16_t re[256], im[256];
  std::vector<std::int16_t> x = tone(1000, 12000, 256);
  for (int i = 0; i < 256; ++i) {
    x[i] = static_cast<std::int16_t>(x[i] + 3000 * std::cos(2 * kPi * 37 * i / 256.0));
    re[i] = x[i];
    im[i] = 0;
  }
  // Each of the eight stages halves its results, so the output is the transform divided by 2^8.
  fft(re, im);
  for (int k = 0; k < 256; k += 5) {
    std::complex<double> sum;
    for (int n = 0; n < 256; ++n) sum += double(x[n]) * std::polar(1.0, -2 * kPi * k * n / 256.0);
    EXPECT_NEAR(re[k], sum.real() / 256.0, 3.0) << k;
    EXPECT_NEAR(im[k], sum.imag() / 256.0, 3.0) << k;
  }
}

// The transform written out literally: bit reversal, then per stage
// re[i1] = (re[i1] 32768 + F + 32768) >> 16 and so on, in 64-bit arithmetic.
void literalFft(std::int16_t* re, std::int16_t* im) {
  for (int i = 0; i < 256; ++i) {
    int j = 0;
    for (int bit = 0; bit < 8; ++bit) j |= ((i >> bit) & 1) << (7 - bit);
    // Swapping only when j > i exchanges each pair once; otherwise the second visit would undo the
    // first. Index 1 pairs with 128.
    if (j > i) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  // b is the butterfly span and c the number of groups, with b * c = 256 throughout, so c is also
  // the step through the 256-point twiddles.
  for (int b = 2, c = 128; b <= 256; b *= 2, c /= 2)
    for (int g = 0; g < c; ++g)
      for (int j = 0; j < b / 2; ++j) {
        const int i1 = g * b + j, i2 = i1 + b / 2;
        const std::int64_t C = twiddleReal()[c * j], D = twiddleImag()[c * j];
        const std::int64_t F = re[i2] * C - im[i2] * D, G = re[i2] * D + im[i2] * C;
        // The old upper values are kept, since re[i1] and im[i1] are overwritten before the lower
        // pair is computed from them.
        const std::int64_t r1 = re[i1], m1 = im[i1];
        // r1 * 32768 brings r1 to the scale of F; shifting by 16 rather than 15 halves the sum,
        // and the added 32768 rounds it. At full scale the halved sum can still pass 16 bits and
        // wraps in the cast, so a fast form has to wrap likewise and not saturate.
        re[i1] = static_cast<std::int16_t>((r1 * 32768 + F + 32768) >> 16);
        im[i1] = static_cast<std::int16_t>((m1 * 32768 + G + 32768) >> 16);
        re[i2] = static_cast<std::int16_t>((r1 * 32768 - F + 32768) >> 16);
        im[i2] = static_cast<std::int16_t>((m1 * 32768 - G + 32768) >> 16);
      }
}

TEST(FeatureFrontEnd, FftIsBitExactAtFullScale) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> full(-32768, 32767);
  for (int trial = 0; trial < 50; ++trial) {
    std::int16_t re[256], im[256], re2[256], im2[256];
    for (int i = 0; i < 256; ++i) {
      // Every fifth trial alternates the extremes in the real part, and even trials leave the
      // imaginary part zero, as for real input.
      re[i] = re2[i] = static_cast<std::int16_t>(trial % 5 == 0 ? (i % 2 ? 32767 : -32768) : full(rng));
      im[i] = im2[i] = static_cast<std::int16_t>(trial % 2 ? full(rng) : 0);
    }
    fft(re, im);
    literalFft(re2, im2);
    ASSERT_TRUE(std::equal(re, re + 256, re2)) << trial;
    ASSERT_TRUE(std::equal(im, im + 256, im2)) << trial;
  }
}

// Inputs at the edges of the 16-bit range (constant, alternating, one impulse), then drawn ones.
std::vector<std::array<std::int16_t, 512>> fftInputs() {
  std::vector<std::array<std::int16_t, 512>> inputs;
  for (int edge : {-32768, 32767, 0}) {
    std::array<std::int16_t, 512> x{};
    x.fill(static_cast<std::int16_t>(edge));
    inputs.push_back(x);
    // -1 - edge swaps the extremes, -32768 to 32767 and back, and turns 0 into -1, so every other
    // sample takes the opposite end.
    for (int i = 0; i < 512; i += 2) x[i] = static_cast<std::int16_t>(-1 - edge);
    inputs.push_back(x);
    x.fill(0);
    x[37] = static_cast<std::int16_t>(edge);
    inputs.push_back(x);
  }
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> full(-32768, 32767);
  for (int trial = 0; trial < 200; ++trial) {
    std::array<std::int16_t, 512> x{};
    for (auto& v : x) v = static_cast<std::int16_t>(full(rng) >> (trial % 8));
    inputs.push_back(x);
  }
  return inputs;
}

TEST(FeatureFrontEnd, EveryFftFormIsTheLiteralTransform) {
  struct Form {
    const char* name;
    void (*run)(std::int16_t*, std::int16_t*);
    bool available;
  };
  const Form forms[] = {{"fft", fft, true}, {"fftPlain", fftPlain, true}, {"fftAvx2", fftAvx2, engines::hasAvx2()}};
  for (const auto& input : fftInputs()) {
    std::array<std::int16_t, 512> expected = input;
    literalFft(expected.data(), expected.data() + 256);
    for (const Form& form : forms) {
      // fftAvx2 may run only where the processor has the instructions.
      if (!form.available) continue;
      std::array<std::int16_t, 512> x = input;
      form.run(x.data(), x.data() + 256);
      ASSERT_EQ(x, expected) << form.name << " on input starting " << input[0] << ", " << input[1];
    }
  }
}

// Both cosine transforms written out literally in 64-bit arithmetic, every product rounded on its own.
void literalInverseCos(const std::int16_t* logMel, std::int16_t* cep, const FrontEndSettings& s) {
  for (int i = 0; i < s.n; ++i) {
    const int sigma = s.scale[i];
    // Half of the divisor is added to each product before its shift. For sigma 4 the shift is 17:
    // 32767 * 1000 becomes 250.
    std::int64_t sum = 0;
    for (int j = 0; j < s.filterCount; ++j)
      sum += (std::int64_t{s.cosRows[i][j]} * logMel[j] + (std::int64_t{1} << (sigma + 12))) >> (sigma + 13);
    cep[i] = static_cast<std::int16_t>(sum);
  }
}

void literalCos(const std::int16_t* cep, std::int16_t* logMel, const FrontEndSettings& s) {
  for (int j = 0; j < s.filterCount; ++j) {
    std::int64_t sum = 0;
    for (int i = 0; i < s.n; ++i) {
      const int sigma = s.scale[i];
      // c0 is halved with truncation towards zero, so -3 gives -1, where a right shift would give
      // -2.
      const std::int64_t c = i == 0 ? cep[0] / 2 : cep[i];
      sum += (s.cosRows[i][j] * c + (std::int64_t{1} << (16 - sigma))) >> (17 - sigma);
    }
    // The division truncates before the doubling, so the order matters: a sum of 100 over 26
    // filters gives 3 * 2 = 6, not 7.
    logMel[j] = static_cast<std::int16_t>(sum / s.filterCount * 2);
  }
}

TEST(FeatureFrontEnd, CosTransformsAreTheLiteralSumsOverTheWholeRange) {
  // Every form: the chosen one, the portable one, and the AVX2 one where the processor has it.
  using Transform = void (*)(const std::int16_t*, std::int16_t*, const FrontEndSettings&);
  const struct {
    const char* name;
    Transform cos, inverse;
    bool runs;
  } forms[] = {{"chosen", cos_transform, inverse_cos_transform, true},
               {"plain", cos_transform_plain, inverse_cos_transform_plain, true},
               {"avx2", cos_transform_avx2, inverse_cos_transform_avx2, engines::hasAvx2()}};
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> full(-32768, 32767);
  for (int n : {8, 10, 13, 16}) {
    FrontEndSettings s;
    dim_p2_init(n, s);
    for (int trial = 0; trial < 300; ++trial) {
      std::array<std::int16_t, 26> in{};
      for (auto& v : in) v = static_cast<std::int16_t>(trial < 3 ? std::array{-32768, 32767, 0}[trial] : full(rng));
      std::array<std::int16_t, 26> expectedCos{}, expectedInverse{};
      literalCos(in.data(), expectedCos.data(), s);
      literalInverseCos(in.data(), expectedInverse.data(), s);
      for (const auto& form : forms) {
        if (!form.runs) continue;
        std::array<std::int16_t, 26> got{};
        form.cos(in.data(), got.data(), s);
        ASSERT_EQ(got, expectedCos) << form.name << " cos n=" << n << " trial " << trial;
        // Cleared because the inverse fills n entries only, while all 26 are compared with an
        // expectation that is zero beyond n.
        got.fill(0);
        form.inverse(in.data(), got.data(), s);
        ASSERT_EQ(got, expectedInverse) << form.name << " inverse n=" << n << " trial " << trial;
      }
    }
  }
}

TEST(FeatureFrontEnd, CircularIndex) {
  // Indices wrap at 14: -3 + 14 = 11 and 16 - 14 = 2.
  EXPECT_EQ(circ_idx(-3), 11);
  EXPECT_EQ(circ_idx(16), 2);
  EXPECT_EQ(circ_idx(13), 13);
  EXPECT_EQ(circ_idx(0), 0);
}

TEST(FeatureFrontEnd, SettingsFollowTheStaticDimension) {
  FrontEndSettings s;
  EXPECT_EQ(dim_p2_init(13, s), 13);
  EXPECT_EQ(s.filterCount, 26);
  EXPECT_EQ(s.mel, &melFilter26());
  EXPECT_EQ(s.cosRows[12], cosXfm26()[12].data());
  EXPECT_EQ(s.scale[0], 4);
  // The scales hold the n static coefficients first and their deltas from index n on, hence index
  // 13 here and 10 below.
  EXPECT_EQ(s.scale[13], 2);
  EXPECT_EQ(s.scale[6], 0);
  EXPECT_EQ(s.scale[19], 0);
  dim_p2_init(10, s);
  EXPECT_EQ(s.filterCount, 20);
  EXPECT_EQ(s.mel, &melFilter20());
  EXPECT_EQ(s.cosRows[9], cosXfm20()[9].data());
  EXPECT_EQ(s.scale[10], 2);
}

TEST(FeatureFrontEnd, AllZeroWindowGivesTheFloor) {
  FrontEndSettings s;
  dim_p2_init(10, s);
  std::int16_t window[256] = {}, cep[16], logMel[26], power[256];
  std::int16_t memory = 0;
  BlockExponents exps;
  mfcc_a_window(window, cep, logMel, s, power, exps, memory, nullptr);
  EXPECT_EQ(exps.p, 13);
  for (int j = 1; j < s.filterCount; ++j) EXPECT_EQ(logMel[j], logMel[0]);
  const double expected = 512.0 * std::log10(std::ldexp(1.0, -(2 * exps.w + 2 * exps.p - 20)));
  EXPECT_NEAR(logMel[0], expected, 3.0);
}

// Index of the filter with the largest log energy for a tone of `hz`.
int loudestFilter(double hz, int n) {
  FrontEndSettings s;
  dim_p2_init(n, s);
  std::vector<std::int16_t> window = tone(hz, 8000, 256);
  std::int16_t cep[16], logMel[26], power[256];
  std::int16_t memory = window[0];
  BlockExponents exps;
  mfcc_a_window(window.data(), cep, logMel, s, power, exps, memory, nullptr);
  return static_cast<int>(std::max_element(logMel, logMel + s.filterCount) - logMel);
}

TEST(FeatureFrontEnd, ToneEnergyLandsInItsMelBand) {
  // 26 filters: centres every 1000/14 Hz up to 1000 Hz, then geometric to 4000 Hz.
  EXPECT_EQ(loudestFilter(1000.0 * 3 / 14, 13), 2);
  // Filter j is centred on (j + 1) * 1000 / 14 Hz, so 1000 Hz is index 13, and six geometric steps
  // further is index 19.
  EXPECT_EQ(loudestFilter(1000.0, 13), 13);
  EXPECT_EQ(loudestFilter(1000.0 * std::pow(4.0, 6.0 / 13), 13), 19);
  // 20 filters: every 1000/11 Hz up to 1000 Hz.
  EXPECT_EQ(loudestFilter(1000.0 * 5 / 11, 10), 4);
  EXPECT_EQ(loudestFilter(1000.0 * std::pow(4.0, 5.0 / 10), 10), 15);
}

TEST(FeatureFrontEnd, LogMelTracksDoubleReferenceAcrossLevels) {
  FrontEndSettings s;
  dim_p2_init(13, s);
  std::int16_t cepLoud[16], cepQuiet[16], logLoud[26], logQuiet[26], power[256];
  BlockExponents exps;
  std::vector<std::int16_t> loud = tone(700, 16000, 256), quiet = tone(700, 1000, 256);
  std::int16_t m1 = loud[0], m2 = quiet[0];
  mfcc_a_window(loud.data(), cepLoud, logLoud, s, power, exps, m1, nullptr);
  mfcc_a_window(quiet.data(), cepQuiet, logQuiet, s, power, exps, m2, nullptr);
  // 16x amplitude is 256x energy: 512 log10(256) = 1233 in every loud filter.
  const int peak = static_cast<int>(std::max_element(logLoud, logLoud + 26) - logLoud);
  EXPECT_NEAR(logLoud[peak] - logQuiet[peak], 512.0 * std::log10(256.0), 12.0);
  // c0 is the sum of the log energies scaled by 32767 / 2^(13 + 4).
  double expectedC0 = 0;
  for (int j = 0; j < 26; ++j) expectedC0 += (logLoud[j] - logQuiet[j]) * 32767.0 / std::ldexp(1.0, 13 + 4);
  EXPECT_NEAR(cepLoud[0] - cepQuiet[0], expectedC0, 30.0);
}

TEST(FeatureFrontEnd, CosTransformAndInverseRoundTripTheCepstrum) {
  for (int n : {10, 13, 16}) {
    FrontEndSettings s;
    dim_p2_init(n, s);
    std::vector<std::int16_t> window = tone(450, 9000, 256);
    for (int i = 0; i < 256; ++i) window[i] = static_cast<std::int16_t>(window[i] + tone(2300, 3000, 256)[i]);
    std::int16_t cep[16], logMel[26], back[26], again[16], power[256];
    std::int16_t memory = 0;
    BlockExponents exps;
    mfcc_a_window(window.data(), cep, logMel, s, power, exps, memory, nullptr);
    // The round trip works because the cosine rows are orthogonal over the filters. Row 0 has
    // twice the energy of the others, which the halving of c0 in cos_transform makes up for.
    cos_transform(cep, back, s);
    inverse_cos_transform(back, again, s);
    // Within 0.2% of the 16-bit range: the tables hold rounded cosines.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(again[i], cep[i], 40.0) << "n=" << n << " i=" << i;
  }
}

TEST(FeatureFrontEnd, RegressionOfALinearRampIsItsSlope) {
  CepstrumRing ring{};
  // Slots rise by 100 and the offset i cancels in the differences. The ramp falls back at the
  // ring's seam, so the slope holds only for a window that does not cross it.
  for (int t = 0; t < kRingSlots; ++t)
    for (int i = 0; i < 16; ++i) ring[t][i] = static_cast<std::int16_t>(t * 100 + i);
  FrontEndSettings s;
  dim_p2_init(16, s);
  std::int16_t delta[16];
  compute_regression(5, 1, delta, 16, s.scale.data(), ring);
  // D = 10 * slope; delta = D * 2^(sigma - delta sigma) / 10.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(delta[i], 100 * std::ldexp(1.0, s.scale[i] - s.scale[16 + i]), 1.0) << i;
}

TEST(FeatureFrontEnd, FrameEnergyRecordTracksTheRunningMean) {
  FrontEndSettings s;
  dim_p2_init(10, s);
  FrameEnergy record{16384, 0, 0, 0, 0};
  std::int16_t cep[16], logMel[26], power[256];
  std::int16_t memory = 0;
  BlockExponents exps;
  std::vector<std::int16_t> window = tone(500, 4000, 256);
  // The memory and the record carry over from call to call, so all twelve calls share them.
  for (int f = 0; f < 12; ++f) mfcc_a_window(window.data(), cep, logMel, s, power, exps, memory, &record);
  EXPECT_EQ(record.frameCount, 12);
  EXPECT_GE(record.mean, 2560);
  EXPECT_NEAR(record.tenFrameMean, record.mean, 8);  // a steady tone keeps the mean
  // 31785 is 0.97 * 32768, rounded.
  EXPECT_EQ(record.currentWeight, 31785);
}

}  // namespace feature_front_end_test
}  // namespace asr
