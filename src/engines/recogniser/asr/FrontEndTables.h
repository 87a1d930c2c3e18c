// Constant tables of the fixed-point feature front end (Hamming window,
// FFT twiddles, mel filter banks, DCT bases and scale exponents).
#pragma once

#include <array>
#include <cstdint>

namespace asr {

// One FFT bin's place in a mel filter bank: the bin lies on the rising edge
// of filter `u` with weight `a` and on the falling edge of filter u - 1 with
// weight `b`, both Q14. u = 0 feeds only the first filter (weight a), u equal
// to the filter count only the last one (weight b).
struct MelBin {
  std::int16_t u;
  std::int16_t a;
  std::int16_t b;
};

using MelTable = std::array<MelBin, 128>;

constexpr int kMaxCepstra = 16;   // static coefficients per frame at most
constexpr int kMaxFilters = 26;

const std::array<std::int16_t, 256>& hammingWindow();  // hw
const std::array<std::int16_t, 128>& twiddleReal();    // w_real
const std::array<std::int16_t, 128>& twiddleImag();    // w_imag

// Mel tables for 26 and 20 filters: linear centres below 1000 Hz, then
// geometric centres up to an upper edge at 4000 Hz.
const MelTable& melFilter26();
const MelTable& melFilter20();

// DCT-II bases: row i, column j = 32767 cos(pi i (j + 0.5) / F).
const std::array<std::array<std::int16_t, 26>, 16>& cosXfm26();
const std::array<std::array<std::int16_t, 20>, 10>& cosXfm20();

// Power-of-two scale exponents of the first six static and delta coefficients.
inline constexpr std::array<std::int16_t, 6> kMuScaleStatic = {4, 2, 2, 1, 1, 1};
inline constexpr std::array<std::int16_t, 6> kMuScaleDelta = {2, 1, 1, 0, 0, 0};

inline constexpr std::array<std::int32_t, 9> kCoefLogPoly = {-781, 5338, -16182, 28637, -32768,
                                                             25419, -13767, 5640, -1536};
inline constexpr std::array<std::int32_t, 7> kCoefPowPoly = {4, 20, 159, 909, 3936, 11357, 16384};
// 1/k in Q15 for k = 1..10: running-mean weights of the frame-energy tracker.
inline constexpr std::array<std::uint16_t, 10> kCoef1DownTo1Over10 = {32767, 16384, 10923, 8192, 6554,
                                                                      5461,  4681,  4096,  3641, 3277};

}  // namespace asr
