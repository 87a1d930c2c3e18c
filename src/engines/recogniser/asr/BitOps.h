// Normalisation counts for block floating point.
#pragma once

#include <bit>
#include <cstdint>

namespace asr {

// Number of doublings that bring a positive v to at least 2^bit (0 when it already is).
inline int shiftsToReach(std::uint64_t v, int bit) {
  const int msb = 63 - std::countl_zero(v);
  return msb >= bit ? 0 : bit - msb;
}

}  // namespace asr
