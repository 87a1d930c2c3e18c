#pragma once

#include <cstdint>

namespace assess {

// Constant tables of the front end (8000 Hz, 256-point FFT, 20 filters).

// Mel value of FFT bin k in Q15: round(32768 * 1127 * ln(1 + 31.25 k / 700)), k = 0..128.
extern const std::int32_t MelFreq[129];
// Hamming windows: round(32768 * (0.54 - 0.46 cos(2 pi n / (N - 1)))).
extern const std::int32_t Hamming200[200];
extern const std::int32_t Hamming400[400];
extern const std::int32_t Hamming1200[1200];
// Supports of the 20 filters: filter p is non-zero exactly at bins
// kFilterFirst[p] - 1 .. kFilterLast[p] - 1.
inline constexpr std::int32_t kFilterFirst[20] = {2,  4,  6,  9,  11, 14, 18, 21, 25, 30,
                                                  35, 40, 46, 52, 59, 66, 75, 84, 94, 105};
inline constexpr std::int32_t kFilterLast[20] = {5,  8,  10, 13, 17, 20, 24, 29,  34,  39,
                                                 45, 51, 58, 65, 74, 83, 93, 104, 115, 128};

}  // namespace assess
