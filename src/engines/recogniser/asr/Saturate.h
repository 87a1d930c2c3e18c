#pragma once

#include <algorithm>
#include <cstdint>

namespace asr {

// A wide intermediate clamped to the 16-bit range scores and features are kept in.
inline std::int16_t sat16(std::int64_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767));
}

}  // namespace asr
