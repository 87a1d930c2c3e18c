// Energy endpointer of whole recordings (single-precision float): finds the
// speech region from the mean absolute amplitude of 160-sample frames.
#pragma once

#include <cstdint>

#include "engines/recogniser/asr/SamplePool.h"

namespace asr {

struct SpeechRegion {
  std::int32_t start = 0;   // first sample to deliver
  std::int32_t length = 0;  // speech length in samples, counted from the start frame
};

// The region starts five frames before the first run of three frames above
// the onset threshold (length counted from ten frames before it) and ends
// twelve frames after the last run of three frames above 0.1 of the peak.
// Without an onset, or for a very quiet recording, frames 2 to 8 are taken.
SpeechRegion endpointing2(const SamplePool& pool);

}  // namespace asr
