/*
 * Squeezes pairs of static and delta coefficients into one 16-bit word each and expands them
 * again. Packing scales and rounds through nbr_coding(), and unpacking shifts back by the same
 * exponents, so precision is lost but scale is kept.
 */
#include "engines/recogniser/asr/VectorPacking.h"

#include <algorithm>

namespace asr {

std::int16_t nbr_coding(std::int32_t value, int shift) {
  // Widened before negation because the lowest 32-bit value has no positive counterpart in 32
  // bits.
  const std::int64_t magnitude = value < 0 ? -std::int64_t{value} : value;
  const std::int64_t a = std::min<std::int64_t>(magnitude << shift, 32767);
  // 300 with shift 2 is 1200 and becomes 1280, which unpacks to 320. From 32640 on, adding 128
  // would reach 32768 and overflow, hence the truncation to 32512.
  const std::int64_t coded = a > 32511 ? (a & ~std::int64_t{255}) : ((a + 128) & ~std::int64_t{255});
  return static_cast<std::int16_t>(value < 0 ? -coded : coded);
}

void vector_packing(const std::int16_t* vector, std::int16_t* packed, const std::int16_t* scale, int n) {
  for (int i = 0; i < n; ++i) {
    const int staticShift = scale ? scale[i] : 0;
    const int deltaShift = scale ? scale[i + n] : 0;
    const auto high = static_cast<std::uint16_t>(nbr_coding(vector[i], staticShift)) & 0xFF00u;
    const auto low = (static_cast<std::uint16_t>(nbr_coding(vector[i + n], deltaShift)) >> 8) & 0xFFu;
    packed[i] = static_cast<std::int16_t>(high | low);
  }
}

void vector_unpacking(const std::int16_t* packed, std::int16_t* vector, const std::int16_t* scale, int n) {
  for (int i = 0; i < n; ++i) {
    const auto word = static_cast<std::uint16_t>(packed[i]);
    std::int32_t staticValue = static_cast<std::int16_t>(word & 0xFF00u);
    // Moving the low byte to the top makes its sign bit the word's sign bit, so the delta gets its
    // sign and the same scale as the static value.
    std::int32_t deltaValue = static_cast<std::int16_t>(static_cast<std::uint16_t>(word << 8));
    if (scale) {
      staticValue >>= (scale[i] & 31);
      deltaValue >>= (scale[i + n] & 31);
    }
    vector[i] = static_cast<std::int16_t>(staticValue);
    vector[i + n] = static_cast<std::int16_t>(deltaValue);
  }
}

}  // namespace asr
