/*
 * Computes mel cepstra from windows of samples in block floating point. Each stage scales its
 * block up to use the 16-bit range and records the number of doublings in BlockExponents, which
 * the log stage takes back out. mfcc_a_window runs the chain for one window; the pre-emphasis
 * memory carries over from window to window, so windows must be passed in order. dim_p2_init must
 * have filled the settings first, and compute_regression works separately on a ring of finished
 * cepstra.
 */
#include "engines/recogniser/asr/FeatureFrontEnd.h"

#include <algorithm>
#include <cstdlib>

#include "engines/CpuFeatures.h"
#include "engines/recogniser/asr/BitOps.h"
#include "engines/recogniser/asr/Fft256.h"
#include "engines/recogniser/asr/FixedLog.h"

namespace asr {
namespace {

// Number of doublings that lift `value` above 2^30 - 1.
int doublingsAbove30(std::int64_t value) { return shiftsToReach(static_cast<std::uint64_t>(value), 30); }

std::int64_t shiftLeft(std::int64_t value, int shift) { return shift >= 0 ? value * (std::int64_t{1} << shift) : value >> -shift; }

// Keeps the low 16 bits without saturating, so callers must scale values to fit beforehand.
std::int16_t low16(std::int64_t value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF)); }

// Adds the magnitude-weighted bin energy ((w re)^2 + (w im)^2, Q14 weight) to an accumulator.
void addWeightedBin(std::int64_t& energy, std::int32_t weight, std::int16_t re, std::int16_t im) {
  const std::int64_t r = (std::int64_t{weight} * re + 8192) >> 14;
  const std::int64_t q = (std::int64_t{weight} * im + 8192) >> 14;
  energy += ((r * r + 8) >> 4) + ((q * q + 8) >> 4);
}

// Gives empty filters half the smallest non-zero energy, and at least 1, so that the logarithm
// never sees 0. A smallest energy of 100 fills with 50; if all filters are empty, each becomes 1.
void fillEmptyFilters(std::int64_t* energies, int filterCount) {
  std::int64_t smallest = 0;
  for (int j = 0; j < filterCount; ++j)
    if (energies[j] != 0 && (smallest == 0 || energies[j] < smallest)) smallest = energies[j];
  const std::int64_t fill = smallest < 2 ? 1 : smallest / 2;
  for (int j = 0; j < filterCount; ++j)
    if (energies[j] == 0) energies[j] = fill;
}

}  // namespace

int dim_p2_init(int n, FrontEndSettings& settings) {
  settings = FrontEndSettings{};
  settings.n = n;
  const bool wide = n == 13 || n == 16;
  settings.filterCount = wide ? 26 : 20;
  settings.mel = wide ? &melFilter26() : &melFilter20();
  for (int i = 0; i < kMaxCepstra; ++i) {
    // The 20-filter setting fills rows 0 to 9 only, so its n must not exceed 10.
    if (wide) settings.cosRows[i] = cosXfm26()[i].data();
    else if (i < 10) settings.cosRows[i] = cosXfm20()[i].data();
  }
  for (int i = 0; i < n && i < 6; ++i) {
    // Static scales occupy 0..n-1 and delta scales start at n, the layout compute_regression
    // relies on. Coefficients from the seventh on keep the default scale.
    settings.scale[i] = kMuScaleStatic[i];
    settings.scale[n + i] = kMuScaleDelta[i];
  }
  return n;
}

// Brings neighbours such as slot - 2 or slot + 2 back into the ring.
int circ_idx(int k) {
  while (k < 0) k += kRingSlots;
  while (k >= kRingSlots) k -= kRingSlots;
  return k;
}

int preemphasis(const std::int16_t* x, std::int16_t* y, std::int16_t& memory) {
  std::int32_t peak = std::abs(memory);
  for (int k = 0; k < kFftSize; ++k) peak = std::max<std::int32_t>(peak, std::abs(x[k]));
  int p = 13;
  if (peak != 0) {
    const int doublings = shiftsToReach(static_cast<std::uint64_t>(peak), 14);
    // One doubling fewer than needed to reach 2^14 leaves headroom for the subtraction below. A
    // peak of 1000 needs 5 doublings, so p = 4 and the peak becomes 16000; an all-zero window
    // keeps p = 13.
    p = doublings > 0 ? doublings - 1 : 0;
  }
  std::int64_t previous = memory;
  for (int k = 0; k < kFftSize; ++k) {
    const std::int64_t current = x[k];
    // Subtracts 33/32768, about 0.001, of the previous sample; the 16384 rounds the Q15 result.
    y[k] = low16(((current << p) * 32768 - (previous << p) * 33 + 16384) >> 15);
    previous = current;
  }
  // This is the sample just before a window that starts 160 samples later, so the windows must
  // advance by that step.
  memory = x[159];
  return p;
}

int hamming_window(std::int16_t* y) {
  const auto& hw = hammingWindow();
  // Starting from this floor keeps the peak above 0 and limits w for near-silent windows.
  std::int64_t peak = std::int64_t{hw[0]} * 8192;
  for (int k = 0; k < kFftSize; ++k) peak = std::max<std::int64_t>(peak, std::llabs(std::int64_t{y[k]} * hw[k]));
  int w = doublingsAbove30(peak);
  // A peak product of 2^27 needs 3 doublings to reach 2^30; w = 2 takes it to 2^29, and the shift
  // by 15 leaves 2^14, which fits 16 bits.
  if (w > 0) --w;
  for (int k = 0; k < kFftSize; ++k) y[k] = low16(((std::int64_t{y[k]} * hw[k] << w) + 16384) >> 15);
  return w;
}

int fft_to_power_spectrum(const std::int16_t* re, const std::int16_t* im, std::int16_t* power) {
  // The non-zero floor bounds s at 17 for an empty spectrum.
  std::int64_t peak = 13122;
  for (int k = 0; k < 128; ++k)
    peak = std::max<std::int64_t>(peak, 2 * (std::int64_t{re[k]} * re[k] + std::int64_t{im[k]} * im[k]));
  const int s = doublingsAbove30(peak);
  for (int k = 0; k < 128; ++k) {
    const std::int64_t bin = 2 * std::int64_t{re[k]} * re[k] + 2 * std::int64_t{im[k]} * im[k];
    // The shift s - 2 is negative for loud spectra, hence shiftLeft's right-shifting branch. A
    // peak of 2^20 gives s = 10, is raised to 2^28 and is stored as 4096.
    power[k] = low16((shiftLeft(bin, s - 2) + 32768) >> 16);
  }
  return s;
}

void mel_scale_fft_spectrum(const std::int16_t* re, const std::int16_t* im, std::int64_t* energies, int filterCount,
                            const MelTable& mel) {
  std::fill(energies, energies + filterCount, 0);
  for (int k = 0; k < 128; ++k) {
    const MelBin& bin = mel[k];
    // Each bin is shared by two neighbouring filters, weight b going to the lower and a to the
    // upper. The bounds drop the missing neighbour at either end: u = 0 feeds only the first
    // filter, u = filterCount only the last.
    if (bin.u >= 1) addWeightedBin(energies[bin.u - 1], bin.b, re[k], im[k]);
    if (bin.u < filterCount) addWeightedBin(energies[bin.u], bin.a, re[k], im[k]);
  }
}

// Works in place: re holds first the emphasised, then the windowed signal and finally, with im,
// the spectrum that the mel stage reads afterwards. im is cleared because the input is real.
void signal_to_power_spectrum(const std::int16_t* window, std::int16_t* re, std::int16_t* im, std::int16_t* power,
                              BlockExponents& exps, std::int16_t& preMemory) {
  exps.p = static_cast<std::int16_t>(preemphasis(window, re, preMemory));
  exps.w = static_cast<std::int16_t>(hamming_window(re));
  std::fill(im, im + kFftSize, 0);
  fft(re, im);
  exps.s = static_cast<std::int16_t>(fft_to_power_spectrum(re, im, power));
}

void fft_spectrum_to_mfcc(const std::int16_t* re, const std::int16_t* im, std::int16_t* cepstrum,
                          std::int16_t* logMel, const FrontEndSettings& settings, const BlockExponents& exps) {
  std::array<std::int64_t, kMaxFilters> energies{};
  mel_scale_fft_spectrum(re, im, energies.data(), settings.filterCount, *settings.mel);
  fillEmptyFilters(energies.data(), settings.filterCount);
  // The samples were doubled p + w times, so their squared energies carry twice that exponent.
  const int exponent = 2 * exps.w + 2 * exps.p - 20;
  for (int j = 0; j < settings.filterCount; ++j) {
    const std::int64_t log2Energy = log_polyfit(energies[j], exponent);
    // 9864/32768 is about 0.3010, the base-10 logarithm of 2, so logMel is in base 10.
    logMel[j] = low16((log2Energy * 9864 + 16384) >> 15);
  }
  inverse_cos_transform(logMel, cepstrum, settings);
}

// Both transforms round every product on its own. With the scales of the tables (0..8) a term
// and every sum fit 32 bits: a product of two 16-bit values is at most 2^30, its rounding adds at
// most 2^20, and 26 terms after their shift of 9 or more stay below 2^27. So the loops work in
// 32 bits, which the compiler vectorises.
constexpr bool scalesFit32(const std::array<std::int16_t, 6>& scales) {
  return std::all_of(scales.begin(), scales.end(), [](std::int16_t s) { return s >= 0 && s <= 8; });
}
// A table change outside 0..8 stops the build instead of overflowing the 32-bit sums.
static_assert(scalesFit32(kMuScaleStatic) && scalesFit32(kMuScaleDelta));

namespace {

// The portable transforms for a filter count known at compile time (20 or 26, see dim_p2_init),
// so the loops are laid out whole and the division is by a constant. The AVX2 forms are in
// CosTransformAvx2.cpp.
template <int Filters>
void inverseCosTransform(const std::int16_t* logMel, std::int16_t* cepstrum, const FrontEndSettings& settings) {
  for (int i = 0; i < settings.n; ++i) {
    const int sigma = settings.scale[i];
    const std::int16_t* row = settings.cosRows[i];
    const std::int32_t round = std::int32_t{1} << (sigma + 12);
    std::int32_t sum = 0;
    // The shift here is sigma + 13 and in the opposite transform 17 - sigma. They add up to 30 for
    // every scale, so the scale put into a coefficient here is taken out again there.
    for (int j = 0; j < Filters; ++j) sum += (std::int32_t{row[j]} * logMel[j] + round) >> (sigma + 13);
    cepstrum[i] = low16(sum);
  }
}

// sums[j] += one row's rounded products with c; a call of its own, so that the compiler
// vectorises it row by row rather than interleaving rows in scalar code.
template <int Filters>
__attribute__((noinline)) void addRowProducts(std::int32_t* sums, const std::int16_t* row, std::int16_t c, int sigma) {
  const std::int32_t round = std::int32_t{1} << (16 - sigma);
  for (int j = 0; j < Filters; ++j) sums[j] += (std::int32_t{row[j]} * c + round) >> (17 - sigma);
}

template <int Filters>
void cosTransform(const std::int16_t* cepstrum, std::int16_t* logMel, const FrontEndSettings& settings) {
  std::array<std::int32_t, Filters> sums{};
  for (int i = 0; i < settings.n; ++i) {
    // The first coefficient enters at half weight; the division truncates towards 0, so -5 becomes
    // -2.
    const std::int16_t c = static_cast<std::int16_t>(i == 0 ? cepstrum[0] / 2 : cepstrum[i]);  // 16-bit products
    addRowProducts<Filters>(sums.data(), settings.cosRows[i], c, settings.scale[i]);
  }
  // Dividing before doubling makes every result even: a sum of 1001 over 26 filters gives 38, then
  // 76. The AVX2 form uses the same order, and both must change together to stay equal.
  for (int j = 0; j < Filters; ++j) logMel[j] = low16(sums[static_cast<std::size_t>(j)] / Filters * 2);
}

}  // namespace

void inverse_cos_transform_plain(const std::int16_t* logMel, std::int16_t* cepstrum, const FrontEndSettings& settings) {
  // Any count other than 26 is treated as 20, which matches the two counts dim_p2_init sets.
  if (settings.filterCount == 26) inverseCosTransform<26>(logMel, cepstrum, settings);
  else inverseCosTransform<20>(logMel, cepstrum, settings);
}

void cos_transform_plain(const std::int16_t* cepstrum, std::int16_t* logMel, const FrontEndSettings& settings) {
  if (settings.filterCount == 26) cosTransform<26>(cepstrum, logMel, settings);
  else cosTransform<20>(cepstrum, logMel, settings);
}

void inverse_cos_transform(const std::int16_t* logMel, std::int16_t* cepstrum, const FrontEndSettings& settings) {
  // Chosen at run time; the two forms give the same values, so results do not depend on the
  // processor.
  if (engines::hasAvx2()) inverse_cos_transform_avx2(logMel, cepstrum, settings);
  else inverse_cos_transform_plain(logMel, cepstrum, settings);
}

void cos_transform(const std::int16_t* cepstrum, std::int16_t* logMel, const FrontEndSettings& settings) {
  if (engines::hasAvx2()) cos_transform_avx2(cepstrum, logMel, settings);
  else cos_transform_plain(cepstrum, logMel, settings);
}

void compute_regression(int slot, int kind, std::int16_t* delta, int n, const std::int16_t* scale,
                        const CepstrumRing& ring) {
  // Other kinds leave delta untouched.
  if (kind != 1) return;
  for (int i = 0; i < n; ++i) {
    std::int64_t d = 0;
    // Slope over two slots on each side, all four of which must already hold cepstra.
    for (int j = 1; j <= 2; ++j) d += j * (std::int64_t{ring[circ_idx(slot + j)][i]} - ring[circ_idx(slot - j)][i]);
    // 3276/32768 is about 1/10, the divisor 2 * (1 + 4) of the regression. A coefficient rising by
    // 10 per slot gives d = 20 + 2 * 40 = 100 and a delta of 10 when both scales are equal. The
    // shift moves from the static to the delta scale, so the static scale must not be the smaller
    // one.
    delta[i] = low16(((d << (scale[i] - scale[n + i])) * 3276 + 16384) >> 15);
  }
}

void mfcc_a_window(const std::int16_t* window, std::int16_t* cepstrum, std::int16_t* logMel,
                   const FrontEndSettings& settings, std::int16_t* power, BlockExponents& exps,
                   std::int16_t& preMemory, FrameEnergy* frameEnergy) {
  std::array<std::int16_t, kFftSize> re{};
  std::array<std::int16_t, kFftSize> im{};
  signal_to_power_spectrum(window, re.data(), im.data(), power, exps, preMemory);
  // Needs the power spectrum and exponents of this same window, so it follows
  // signal_to_power_spectrum. frameCount is raised at the end and does not yet include this window
  // here; a null frameEnergy skips both steps.
  if (frameEnergy) ss_update_meanEn(ss_est_frmEn(128, power, 2 * exps.p + 2 * exps.w + exps.s - 33), *frameEnergy);
  fft_spectrum_to_mfcc(re.data(), im.data(), cepstrum, logMel, settings, exps);
  if (frameEnergy) ++frameEnergy->frameCount;
}

}  // namespace asr
