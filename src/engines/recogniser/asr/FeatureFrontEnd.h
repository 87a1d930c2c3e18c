// Fixed-point MFCC front end with block floating point.
//
// One call of mfcc_a_window turns a 256-sample analysis window (the last 96
// samples of the previous 160-sample frame, then the 160 new ones) into n
// cepstral coefficients. Each stage scales its output to use the full 16-bit
// range and reports the scaling as a power-of-two exponent (BlockExponents);
// the exponents are folded back in before the logarithm. Coefficient i is
// stored scaled by 2^-scale[i] relative to the others (see dim_p2_init).
//
// Typical use per frame (the per-frame pass):
//   mfcc_a_window(window, ring[r], logMel, settings, power, exps, preMemory, nullptr);
//   ... speech detection on `power` with `exps` ...
//   // deltas of an older slot t (slots t + 1 and t + 2 must already be filled;
//   // the per-frame pass uses t = circ_idx(r - 11)):
//   compute_regression(t, 1, deltas, n, settings.scale.data(), ring);
#pragma once

#include <array>
#include <cstdint>

#include "engines/recogniser/asr/FrameEnergy.h"
#include "engines/recogniser/asr/FrontEndTables.h"

namespace asr {

// Block exponents of one frame: pre-emphasis p, window w, power spectrum s.
struct BlockExponents {
  std::int16_t p = 0;
  std::int16_t w = 0;
  std::int16_t s = 0;
};

// Front-end settings chosen for a model set's static dimension n.
struct FrontEndSettings {
  int n = 0;             // static coefficients per frame (at most 16)
  int filterCount = 20;  // 26 for n = 13 or 16, else 20
  const MelTable* mel = nullptr;
  std::array<const std::int16_t*, kMaxCepstra> cosRows{};  // rows of filterCount values
  std::array<std::int16_t, 2 * kMaxCepstra> scale{};       // static then delta exponents
};

constexpr int kRingSlots = 14;
using CepstrumRing = std::array<std::array<std::int16_t, kMaxCepstra>, kRingSlots>;

// Fills the settings for n static coefficients; returns n.
int dim_p2_init(int n, FrontEndSettings& settings);

// Maps any slot number into 0..13 by adding or subtracting 14.
int circ_idx(int k);

// y = pre-emphasised, normalised window; returns p. memory takes x[159].
int preemphasis(const std::int16_t* x, std::int16_t* y, std::int16_t& memory);
// Applies the Hamming window in place; returns w.
int hamming_window(std::int16_t* y);
// P[0..127] from the FFT output; returns s.
int fft_to_power_spectrum(const std::int16_t* re, const std::int16_t* im, std::int16_t* power);
// Filter energies E[0..filterCount-1] from the FFT output.
void mel_scale_fft_spectrum(const std::int16_t* re, const std::int16_t* im, std::int64_t* energies, int filterCount,
                            const MelTable& mel);

// window (256) -> FFT re/im (256 each) and power spectrum (first 128 of 256).
void signal_to_power_spectrum(const std::int16_t* window, std::int16_t* re, std::int16_t* im, std::int16_t* power,
                              BlockExponents& exps, std::int16_t& preMemory);
// FFT output -> log mel energies (512 log10 units) and cepstrum.
void fft_spectrum_to_mfcc(const std::int16_t* re, const std::int16_t* im, std::int16_t* cepstrum,
                          std::int16_t* logMel, const FrontEndSettings& settings, const BlockExponents& exps);

// Log mel energies to cepstrum; with AVX2 where engines::hasAvx2().
void inverse_cos_transform(const std::int16_t* logMel, std::int16_t* cepstrum, const FrontEndSettings& settings);
// Cepstrum back to log mel energies (used by the noise compensation); with AVX2 where engines::hasAvx2().
void cos_transform(const std::int16_t* cepstrum, std::int16_t* logMel, const FrontEndSettings& settings);
// The two forms of each that they choose between; both give the same values. The AVX2 forms only
// where engines::hasAvx2().
void inverse_cos_transform_plain(const std::int16_t* logMel, std::int16_t* cepstrum, const FrontEndSettings& settings);
void inverse_cos_transform_avx2(const std::int16_t* logMel, std::int16_t* cepstrum, const FrontEndSettings& settings);
void cos_transform_plain(const std::int16_t* cepstrum, std::int16_t* logMel, const FrontEndSettings& settings);
void cos_transform_avx2(const std::int16_t* cepstrum, std::int16_t* logMel, const FrontEndSettings& settings);

// Delta coefficients of ring slot `slot` over a window of +-2 slots (kind 1).
void compute_regression(int slot, int kind, std::int16_t* delta, int n, const std::int16_t* scale,
                        const CepstrumRing& ring);

// One frame: cepstrum (n values), log mel (filterCount values), power
// spectrum (256 values, the first 128 filled) and block exponents. With a
// frame-energy record the record is updated and its frame count grows.
void mfcc_a_window(const std::int16_t* window, std::int16_t* cepstrum, std::int16_t* logMel,
                   const FrontEndSettings& settings, std::int16_t* power, BlockExponents& exps,
                   std::int16_t& preMemory, FrameEnergy* frameEnergy);

}  // namespace asr
