#pragma once
#include <cstdint>
#include <vector>

// The 8-bit packed form of mean and variance vectors: one 16-bit value per static coefficient,
// the coded static value in the high byte and the coded delta value in the low byte.
class PackedVectors {
 public:
  // Codes v with left shift s: |v| << s limited to 0x7FFF, rounded up by 128 below 0x7F00, high
  // byte kept, v's sign restored.
  static int16_t code(int16_t v, int shift);
  // The left shift that sets bit 14 of the largest magnitude (0 when it is set or all are 0).
  static int shiftFor(int32_t largestMagnitude);
  // Shifts for each of `dim` coefficients over all vectors (dim values each).
  static std::vector<int16_t> shifts(const std::vector<std::vector<int16_t>>& vectors, int dim);
  // Packs a vector of 2 x staticCount 16-bit values with the given shifts.
  static std::vector<int16_t> pack(const std::vector<int16_t>& v, const int16_t* shifts,
                                   int staticCount);
  // Packs a vector stored as bytes (static bytes then delta bytes).
  static std::vector<int16_t> packBytes(const std::vector<int16_t>& v, int staticCount);
  // Decodes coded byte b (a signed high byte) with shift s.
  static int32_t decode(int8_t b, int shift) { return (static_cast<int32_t>(b) * 256) >> shift; }
};
