// The per-frame pass of the recogniser: one 160-sample frame in, the
// frame's cepstrum, speech detection, model compensation and, once speech
// has been detected, one frame of search eleven frames back.
#pragma once

#include <cstdint>

namespace asr {

struct SearchMemory;

class FramePass {
 public:
  static constexpr int kFrameSamples = 160;
  static constexpr int kLag = 11;
  static constexpr int kCompensationLag = 8;

  // MP_CallEachPass: 100, 305 when 32767 frames have been searched, or the search's status.
  static int MP_CallEachPass(const std::int16_t* frame, SearchMemory& mem, int searchSwitch);

 private:
  static void analyse(SearchMemory& mem);
  static int searchLagged(SearchMemory& mem);
  static void shiftWindow(SearchMemory& mem);
};

}  // namespace asr
