#pragma once

#include <cstdint>

#include "engines/assessment/numeric/IntMatrixD.h"
#include "engines/assessment/frontend/IntMfccOutput.h"
#include "engines/assessment/frontend/IntTimeWinsOutput.h"
#include "engines/assessment/numeric/IntVector.h"

namespace assess {

// The fixed-point log mel-band front end: 8000 Hz mono samples in, per frame
// of 200 samples every 80 the 20 log band energies in Q15, normalised in level
// and spectral tilt. Every block comes from the current tracked chain.

// The assessment calls MFCCInt_SP(samples, 8000, 200, 80, 12, 3, 20, 0, 1, 0, 0).
// Frame length 200, frame shift 80 and 20 filters are the only supported
// values (nullptr otherwise, and for fewer than 200 samples); the sample rate
// and the arguments named unused are not read; a non-zero window flag applies
// the Hamming window; weightingType selects ChannelWeightInt's offsets.
// nullptr (with nothing kept) on allocation failure.
IntMfccOutput* MFCCInt_SP(ConstIntVector samples, std::int32_t sampleRate, std::int32_t frameLength,
                          std::int32_t frameShift, std::int32_t unused1, std::int32_t unused2,
                          std::int32_t filterCount, std::int32_t unused3, std::int32_t windowFlag,
                          std::int32_t unused4, std::int32_t weightingType);

// The features of 20 x F band energies: natural logs (Q15) over per-band
// floors, band weighting, level, spectral tilt fitted on the loudest frames,
// final level limited to 0.1 .. 20.0. A new matrix, or nullptr (also for
// other than 20 bands or no frames).
IntMatrixD* LogMelNormaliseInt(const IntMatrixD* bands, std::int32_t weightingType);

// Number of frames of a recording of n samples: (n - 120) / 80.
std::int32_t MfccFrameCount(std::int32_t sampleCount);

// Filterbank of `filterCount` (at most 30) triangles on the mel scale: a
// filterCount x 128 matrix of Q15 weights. Only the filter count is read.
IntMatrixD* InitFBankInt(std::int32_t frameLength, std::int32_t filterCount, std::int32_t sampleRate);
std::int32_t Frq2MelInt(std::int32_t k);
// The number of leading values not above x, minus 1 (-1 when x < values[0]).
std::int32_t IndFindTopBelowFInt(const std::int32_t* values, std::int32_t count, std::int32_t x);

// Cuts the buffer (rows x cols values, read row-major) into windows of length
// L every `shift` samples (one more window when extra is non-zero). out must
// hold windows L x W and bounds 2 x W; scratch must hold the span
// L + (W - 1) * shift values.
void TimeWinsInt_SP(const IntMatrixD* buffer, std::int32_t length, std::int32_t shift, std::int32_t extra,
                    IntTimeWinsOutput* out, std::int32_t* scratch);
// Number of windows TimeWinsInt_SP makes.
std::int32_t TimeWinsCount(std::int32_t sampleCount, std::int32_t length, std::int32_t shift, std::int32_t extra);

// Window table for length L: Hamming1200, Hamming400, else Hamming200 (L <= 200).
const std::int32_t* HammingInt(std::int32_t length);
// Multiplies sample i of every window (column) by the table of the row count:
// x = (x * w[i]) >> 15 in 64 bits. Nothing happens when flag is 0.
void ApplyWinsInt(IntMatrixD* windows, std::int32_t flag);

// The 128 envelope values of the magnitude spectrum of a frame of 256 samples
// (slots 1..256 of frame) into slots 1..128 of envelope (count set to 128).
void ApplyFBankFFTInt(ConstIntVector frame, IntVector envelope);
// Peak-hold envelope of n (at most 256) magnitudes, three quarters of the held value.
void SpenvInt(ConstIntVector magnitudes, IntVector envelope);
// Column `column` of bands from the 256-sample frame (slots 1..256): the envelope
// (ApplyFBankFFTInt) weighted by each filter, (64-bit sum) >> 20, over each filter's support with
// 20 filters, else over all 128 bins; envelope (128 slots) is work space. With AVX2 where the
// processor has it; FrameBandEnergiesPortable never uses it. Both give the same values.
void FrameBandEnergies(ConstIntVector frame, const IntMatrixD* filterbank, IntMatrixD* bands, std::int32_t column,
                       IntVector envelope);
void FrameBandEnergiesPortable(ConstIntVector frame, const IntMatrixD* filterbank, IntMatrixD* bands,
                               std::int32_t column, IntVector envelope);

// Band energies of every window (column) of `windows` into columns
// firstColumn.. of bands: zero-pad (or crop to the middle 256 rows) to 256
// samples, spectrum envelope, then (sum weight x envelope, 64 bits) >> 20 per
// filter (over each filter's support with 20 filters, else over all 128 bins).
// frame (256 slots) and envelope (128 slots) are caller-made work space.
void ApplyFBankInt_SP(const IntMatrixD* windows, const IntMatrixD* filterbank, IntMatrixD* bands,
                      std::int32_t firstColumn, IntVector frame, IntVector envelope);

// Adds fixed per-band offsets (type 1, 3 or 4; any other type adds none) in Qq.
void ChannelWeightInt(IntMatrixD* features, std::int32_t type, std::int32_t q);
// Returns the matrix unchanged.
IntMatrixD* PrintIntMatrxD(IntMatrixD* m);

}  // namespace assess
