// A decoded recording: 16-bit samples with their count.
#pragma once

#include <cstdint>
#include <vector>

namespace asr {

struct SamplePool {
  std::vector<std::int16_t> samples;

  std::int32_t count() const { return static_cast<std::int32_t>(samples.size()); }
};

}  // namespace asr
