/*
 * Squeezes 16-bit coefficients into bytes and pairs each static byte with its delta byte in one
 * word. A left shift is first derived from the largest magnitude of each coefficient, then every
 * value is scaled by its shift and rounded to its high byte. Model data already held as bytes
 * skips both steps and is only paired up.
 */
#include "engines/recogniser/compiler/PackedVectors.h"

#include <algorithm>
#include <cstdlib>

namespace {
size_t vectorCount(std::span<const int16_t> vectors, int dim) {
  // A trailing part shorter than `dim` is not counted, so callers never read past the end of the
  // sequence.
  return dim > 0 ? vectors.size() / static_cast<size_t>(dim) : 0;
}
}  // namespace

// With v = -303 and shift 6, 303 << 6 is 0x4BC0, adding 128 gives 0x4C40, the mask leaves 0x4C00
// and the result is -0x4C00. Its high byte is -76, which decodes to -304.
int16_t PackedVectors::code(int16_t v, int shift) {
  int32_t m = std::min<int32_t>(std::abs(static_cast<int32_t>(v)) << shift, 0x7FFF);
  // From 0x7F80 up, adding 128 would carry into the sign bit, so magnitudes of 0x7F00 and more are
  // cut down to 0x7F00 instead of rounded.
  if (m < 0x7F00) m += 128;
  m &= 0xFF00;
  return static_cast<int16_t>(v < 0 ? -m : m);
}

int PackedVectors::shiftFor(int32_t largest) {
  // Zero would never reach 0x4000 in the loop. Positive input gives shifts from 0 to 14: 1 needs
  // 14, and 303 needs 6.
  if (largest <= 0) return 0;
  int shift = 0;
  while ((largest << shift) < 0x4000) ++shift;
  return shift;
}

void PackedVectors::widen(std::vector<int32_t>& largest, const int16_t* vector) {
  for (size_t j = 0; j < largest.size(); ++j) {
    // The magnitude is taken in 32 bits because -32768 has no positive 16-bit counterpart.
    largest[j] = std::max(largest[j], std::abs(static_cast<int32_t>(vector[j])));
  }
}

std::vector<int16_t> PackedVectors::shiftsFor(const std::vector<int32_t>& largest) {
  std::vector<int16_t> out(largest.size(), 0);
  for (size_t j = 0; j < largest.size(); ++j) out[j] = static_cast<int16_t>(shiftFor(largest[j]));
  return out;
}

std::vector<int16_t> PackedVectors::shifts(std::span<const int16_t> vectors, int dim) {
  std::vector<int32_t> largest(static_cast<size_t>(std::max(dim, 0)), 0);
  const size_t count = vectorCount(vectors, dim);
  for (size_t v = 0; v < count; ++v) widen(largest, vectors.data() + v * dim);
  return shiftsFor(largest);
}

namespace {
// `code` without branches, in 16-bit unsigned arithmetic: a magnitude above 0x7FFF >> shift
// saturates, any other fits 15 bits after the shift, which is a multiplication.
uint16_t coded(int16_t value, uint16_t limit, uint16_t factor) {
  const auto bits = static_cast<uint16_t>(value);
  const bool negative = value < 0;
  // Unsigned negation turns -32768 into 32768, which is above any limit and so saturates.
  const auto magnitude = static_cast<uint16_t>(negative ? 0 - bits : bits);
  auto m = static_cast<uint16_t>(magnitude > limit ? 0x7FFF : magnitude * factor);
  m = static_cast<uint16_t>((m < 0x7F00 ? m + 128 : m) & 0xFF00);
  return static_cast<uint16_t>(negative ? 0 - m : m);
}
}  // namespace

PackedVectors::Coding PackedVectors::coding(const int16_t* shifts, int dim) {
  Coding out{std::vector<uint16_t>(dim), std::vector<uint16_t>(dim)};
  for (int j = 0; j < dim; ++j) {
    // For shift 6 the limit is 511: 511 x 64 is 32704 and still fits 15 bits, while 512 would give
    // 32768.
    out.limit[j] = static_cast<uint16_t>(0x7FFF >> shifts[j]);
    out.factor[j] = static_cast<uint16_t>(1u << shifts[j]);
  }
  return out;
}

void PackedVectors::packOne(const int16_t* values, const Coding& coding, int staticCount,
                            int16_t* packed) {
  const uint16_t* limit = coding.limit.data();
  const uint16_t* factor = coding.factor.data();
  for (int i = 0, d = staticCount; i < staticCount; ++i, ++d) {
    const uint16_t high = coded(values[i], limit[i], factor[i]);
    const uint16_t low = coded(values[d], limit[d], factor[d]);
    // `low` is unsigned, so its shift brings in no sign bits that would spoil the static byte:
    // 0x4C00 and 0xB400 join as 0x4CB4.
    packed[i] = static_cast<int16_t>((high & 0xFF00) | (low >> 8));
  }
}

std::vector<int16_t> PackedVectors::pack(std::span<const int16_t> vectors, int dim,
                                         const int16_t* shifts, int staticCount) {
  const size_t count = vectorCount(vectors, dim);
  std::vector<int16_t> out(count * staticCount);
  const Coding with = coding(shifts, dim);
  for (size_t v = 0; v < count; ++v) {
    packOne(vectors.data() + v * dim, with, staticCount, out.data() + v * staticCount);
  }
  return out;
}

std::vector<int16_t> PackedVectors::packBytes(std::span<const int16_t> vectors, int dim,
                                              int staticCount) {
  const size_t count = vectorCount(vectors, dim);
  std::vector<int16_t> out(count * staticCount);
  for (size_t v = 0; v < count; ++v) {
    const int16_t* values = vectors.data() + v * dim;
    int16_t* packed = out.data() + v * staticCount;
    for (int i = 0; i < staticCount; ++i) {
      // Masking drops the sign extension of a negative delta: static 5 and delta -2 become 0x05FE.
      packed[i] = static_cast<int16_t>(((values[i] & 0xFF) << 8) | (values[i + staticCount] & 0xFF));
    }
  }
  return out;
}
