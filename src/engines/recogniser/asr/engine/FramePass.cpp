/*
 * Turns a stream of 160-sample frames into cepstra in a ring, feeds them to the speech detector
 * and the noise compensation, and searches them with a lag of eleven frames. Each call analyses
 * first and searches second, so the frame on which speech is detected already searches with its
 * means scheduled. After the last frame, searchRemaining works off the frames still behind. All
 * state lives in SearchMemory, whose ringIndex names the slot to be written next.
 */
#include "engines/recogniser/asr/engine/FramePass.h"
#include "engines/EngineConsole.h"

#include <algorithm>
#include <cstdio>

#include "engines/recogniser/asr/VectorPacking.h"
#include "engines/recogniser/asr/engine/EngineOperations.h"
#include "engines/recogniser/asr/engine/EngineStatus.h"
#include "engines/recogniser/asr/engine/SearchMemory.h"

namespace asr {

int FramePass::MP_CallEachPass(const std::int16_t* frame, SearchMemory& mem, int searchSwitch) {
  if (mem.firstFrame != 0) {
    // The first frame only supplies the 96 samples of overlap that the next window starts with; it
    // is neither analysed nor counted.
    std::copy(frame + 64, frame + kFrameSamples, mem.window.begin());
    mem.firstFrame = 0;
    mem.ringIndex = 0;
    return eRecoEngineSuccess;
  }
  std::copy(frame, frame + kFrameSamples, mem.window.begin() + 96);
  analyse(mem);
  int status = eRecoEngineSuccess;
  // If speech is detected at frame 40, the first slot searched is that of frame 29, so the frames
  // leading up to the detection are searched too.
  if (mem.detector.SpeechDetected() != 0 && searchSwitch != 0) status = searchSlot(circ_idx(mem.ringIndex - kLag), mem);
  // The count stops at 65534 so that the count plus one, which analyse hands to the detector,
  // still fits in 16 bits.
  if (mem.analysed < 65534) ++mem.analysed;
  mem.ringIndex = static_cast<std::int16_t>(circ_idx(mem.ringIndex + 1));
  shiftWindow(mem);
  return status;
}

void FramePass::analyse(SearchMemory& mem) {
  const int n = mem.n();
  const int r = mem.ringIndex;
  auto& slot = mem.ring[static_cast<std::size_t>(r)];
  mfcc_a_window(mem.window.data(), slot.data(), mem.logMel.data(), mem.frontEnd, mem.power.data(), mem.exponents,
                mem.preMemory, nullptr);
  const std::uint16_t c = mem.analysed;
  mem.detector.compute_uttdet(mem.power.data(), c, c + 1, mem.exponents);
  if ((mem.switchWord & 1) != 0) {
    for (int i = 0; i < n; ++i) slot[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(slot[static_cast<std::size_t>(i)] - mem.cepstralMean[static_cast<std::size_t>(i)]);
  }
  if (c == 0) {
    std::copy(slot.begin(), slot.begin() + n, mem.jac.noiseCepstrum.begin());
    // Filling the ring with the first cepstrum lets lagged reads and deltas that reach back before
    // the start find frame 0 repeated.
    for (int k = 1; k < kRingSlots; ++k) mem.ring[static_cast<std::size_t>(k)] = mem.ring[0];
  }
  const auto& lagged = mem.ring[static_cast<std::size_t>(circ_idx(r - kCompensationLag))];
  if (mem.detector.SpeechDetected() == 0 && mem.detector.SADState() == SpeechDetector::kSpeech) {
    mem.detector.markSpeechDetected();
    engines::console("...utt dect at frame %d\n", c);
    mem.jac.perFrame(lagged.data(), c, mem.ring, true, true, mem.switchWord, mem.models);
  }
  // Not reached on the detection frame, which was marked just above, nor on later ones: from then
  // on no further means are scheduled here.
  if (mem.detector.SpeechDetected() == 0 && (mem.switchWord & 2) != 0) {
    mem.jac.perFrame(lagged.data(), c, mem.ring, false, false, mem.switchWord, mem.models);
  }
}

int FramePass::searchRemaining(SearchMemory& mem) {
  if (mem.analysed == 0) return eRecoEngineSuccess;
  const int last = circ_idx(mem.ringIndex - 1);
  if (mem.detector.SpeechDetected() == 0) {
    // Too short for the detector to decide: the whole recording is taken as the utterance.
    if (mem.analysed > kLag) return eRecoEngineSuccess;
    mem.detector.markSpeechDetected();
    mem.jac.perFrame(mem.ring[static_cast<std::size_t>(last)].data(), mem.analysed - 1, mem.ring, true, true,
                     mem.switchWord, mem.models);
  }
  // With nothing searched yet, a recording of 5 analysed frames starts at behind = 4, not at slots
  // that hold no frame of their own.
  const int first = mem.searched == 0 ? std::min<int>(mem.analysed, kLag) : kLag;
  for (int behind = first - 1; behind >= 0; --behind) {
    // The slots after the last frame hold older frames; the deltas see the last one repeated.
    // A slot is overwritten only once no frame still to be searched reaches back to it.
    for (int after = behind + 1; after <= 2; ++after) {
      // With behind = 1 this fills the slot after the last frame, and with behind = 0 the two
      // after it; for larger values the loop does not run.
      mem.ring[static_cast<std::size_t>(circ_idx(last - behind + after))] = mem.ring[static_cast<std::size_t>(last)];
    }
    const int status = searchSlot(circ_idx(last - behind), mem);
    if (status != eRecoEngineSuccess) return status;
  }
  return eRecoEngineSuccess;
}

int FramePass::searchSlot(int t, SearchMemory& mem) {
  if (mem.searched == 32767) return kFrameLimit;
  const int n = mem.n();
  std::array<std::int16_t, 2 * kMaxCepstra> features{};
  const auto& slot = mem.ring[static_cast<std::size_t>(t)];
  std::copy(slot.begin(), slot.begin() + n, features.begin());
  // The deltas go in the second half of features, computed from the neighbouring ring slots, which
  // must therefore be filled already.
  compute_regression(t, 1, features.data() + n, n, mem.frontEnd.scale.data(), mem.ring);
  if (mem.searched < SearchMemory::kMaxFrames) {
    if (!mem.history.empty()) {
      const std::int16_t* shifts = mem.models.meanShifts.empty() ? nullptr : mem.models.meanShifts.data();
      vector_packing(features.data(), mem.history.data() + mem.historyPos, shifts, n);
    }
    mem.historyPos += n;
  }
  const int status = search_a_frame(features.data(), 1, mem.searched, mem);
  ++mem.searched;
  ++mem.cycleCount;
  return status;
}

// The last 96 of the window's 256 samples become the first 96 of the next one, so neighbouring
// windows overlap by that much.
void FramePass::shiftWindow(SearchMemory& mem) {
  for (int i = 0; i < 96; ++i) {
    const std::int16_t s = mem.window[static_cast<std::size_t>(160 + i)];
    mem.window[static_cast<std::size_t>(i)] = s;
    if (s > mem.largestSample) {
      mem.largestSample = s;
    } else if (s < mem.smallestSample) {
      mem.smallestSample = s;
    }
  }
}

}  // namespace asr
