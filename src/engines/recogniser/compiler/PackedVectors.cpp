#include "engines/recogniser/compiler/PackedVectors.h"

#include <algorithm>
#include <cstdlib>

int16_t PackedVectors::code(int16_t v, int shift) {
  int32_t m = std::min<int32_t>(std::abs(static_cast<int32_t>(v)) << shift, 0x7FFF);
  if (m < 0x7F00) m += 128;
  m &= 0xFF00;
  return static_cast<int16_t>(v < 0 ? -m : m);
}

int PackedVectors::shiftFor(int32_t largest) {
  if (largest <= 0) return 0;
  int shift = 0;
  while ((largest << shift) < 0x4000) ++shift;
  return shift;
}

std::vector<int16_t> PackedVectors::shifts(const std::vector<std::vector<int16_t>>& vectors,
                                           int dim) {
  std::vector<int16_t> out(dim, 0);
  for (int j = 0; j < dim; ++j) {
    int32_t largest = 0;
    for (const auto& v : vectors) largest = std::max(largest, std::abs(static_cast<int32_t>(v[j])));
    out[j] = static_cast<int16_t>(shiftFor(largest));
  }
  return out;
}

std::vector<int16_t> PackedVectors::pack(const std::vector<int16_t>& v, const int16_t* shifts,
                                         int staticCount) {
  std::vector<int16_t> out(staticCount);
  for (int i = 0; i < staticCount; ++i) {
    auto high = static_cast<uint16_t>(code(v[i], shifts[i])) & 0xFF00;
    auto low = (static_cast<uint16_t>(code(v[i + staticCount], shifts[i + staticCount])) >> 8) & 0xFF;
    out[i] = static_cast<int16_t>(high | low);
  }
  return out;
}

std::vector<int16_t> PackedVectors::packBytes(const std::vector<int16_t>& v, int staticCount) {
  std::vector<int16_t> out(staticCount);
  for (int i = 0; i < staticCount; ++i) {
    out[i] = static_cast<int16_t>(((v[i] & 0xFF) << 8) | (v[i + staticCount] & 0xFF));
  }
  return out;
}
