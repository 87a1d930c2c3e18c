#pragma once
#include <cstdint>
#include <span>
#include <vector>

// The 8-bit packed form of mean and variance vectors: one 16-bit value per static coefficient,
// the coded static value in the high byte and the coded delta value in the low byte. A set of
// vectors is held as one sequence, `dim` values a vector.
class PackedVectors {
 public:
  // Codes v with left shift s: |v| << s limited to 0x7FFF, rounded up by 128 below 0x7F00, high
  // byte kept, v's sign restored. `pack` codes every value so.
  static int16_t code(int16_t v, int shift);
  // The left shift that sets bit 14 of the largest magnitude (0 when it is set or all are 0).
  static int shiftFor(int32_t largestMagnitude);
  // Shifts for each of `dim` coefficients over all vectors.
  static std::vector<int16_t> shifts(std::span<const int16_t> vectors, int dim);
  // The same one vector at a time: each vector widens `largest` (one magnitude per coefficient,
  // zeros at first), whose shifts are then `shiftsFor(largest)`.
  static void widen(std::vector<int32_t>& largest, const int16_t* vector);
  static std::vector<int16_t> shiftsFor(const std::vector<int32_t>& largest);
  // Packs every vector (2 x staticCount coefficients of its `dim`) with the given shifts.
  static std::vector<int16_t> pack(std::span<const int16_t> vectors, int dim, const int16_t* shifts,
                                   int staticCount);
  // What `pack` codes each coefficient with, worked out from its shift once.
  struct Coding {
    std::vector<uint16_t> limit;   // the largest magnitude that does not saturate
    std::vector<uint16_t> factor;  // 1 << shift
  };
  static Coding coding(const int16_t* shifts, int dim);
  // Packs the one vector at `values` into `packed` (staticCount values), as `pack` does.
  static void packOne(const int16_t* values, const Coding& coding, int staticCount, int16_t* packed);
  // Packs every vector stored as bytes (static bytes then delta bytes).
  static std::vector<int16_t> packBytes(std::span<const int16_t> vectors, int dim, int staticCount);
  // Decodes coded byte b (a signed high byte) with shift s.
  static int32_t decode(int8_t b, int shift) { return (static_cast<int32_t>(b) * 256) >> shift; }
};
