// The per-frame pass of the recogniser: one 160-sample frame in, the
// frame's cepstrum, speech detection, model compensation and, once speech
// has been detected, one frame of search eleven frames back; at the end of
// input the frames still behind are searched too.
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

  // At the end of input: searches the frames the pass left behind (the last kLag analysed ones,
  // the last two repeated for their deltas), so that the whole recording is searched. A
  // recording of at most kLag frames in which no speech was detected is searched whole; a
  // longer one is left unsearched. Returns the search's status.
  static int searchRemaining(SearchMemory& mem);

 private:
  static void analyse(SearchMemory& mem);
  static int searchSlot(int slot, SearchMemory& mem);
  static void shiftWindow(SearchMemory& mem);
};

}  // namespace asr
