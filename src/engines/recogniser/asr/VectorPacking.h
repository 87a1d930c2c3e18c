// The packed 8-bit-per-coefficient vector form shared by the compiled model
// means and the feature history: word i of a packed 2n-vector holds static
// coefficient i in its high byte and delta coefficient i in its low byte.
#pragma once

#include <cstdint>

namespace asr {

// value * 2^shift rounded to 8 significant bits (a multiple of 256), sign kept;
// magnitudes above 32511 are truncated rather than rounded past 16 bits.
std::int16_t nbr_coding(std::int32_t value, int shift);

// scale: 2n shift exponents (static then delta), or nullptr for none.
void vector_packing(const std::int16_t* vector, std::int16_t* packed, const std::int16_t* scale, int n);
void vector_unpacking(const std::int16_t* packed, std::int16_t* vector, const std::int16_t* scale, int n);

}  // namespace asr
