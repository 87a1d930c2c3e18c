// The 256-point fixed-point transform written as its plain definition, for
// checking the engine's transform and the front end built on it.
#pragma once

#include <cstdint>

namespace assess {

// Bit reversal, then eight stages of butterflies in 64-bit arithmetic, each
// result kept in 16 bits.
void PlainFixFFT(std::int16_t* re, std::int16_t* im);

}  // namespace assess
