/*
 * Moves through the four states on one verdict per frame, with runCount_ counting speech frames
 * during onset and quiet frames during ending. A single contrary verdict cancels an onset or an
 * ending.
 */
#include "engines/recogniser/asr/SpeechStateMachine.h"

namespace asr {

void SpeechStateMachine::reset() { *this = SpeechStateMachine{}; }

void SpeechStateMachine::step(const Settings& settings, bool speech, std::int64_t aboveFloor,
                              std::int32_t frameNumber) {
  switch (state_) {
    case kSilence:
      if (!speech) break;
      runCount_ = 1;
      // The frame number is one-based, so this stores the zero-based index. A failed onset leaves
      // it set until the next one overwrites it.
      startFrame_ = frameNumber - 1;
      accumulated_ = aboveFloor;
      state_ = kOnset;
      break;
    case kOnset: {
      if (!speech) {
        state_ = kSilence;
        break;
      }
      ++runCount_;
      accumulated_ += aboveFloor;
      const std::int64_t perFrame = settings.onsetThreshold + (settings.onsetThreshold >> 2);
      const bool strong = accumulated_ > perFrame * runCount_ && runCount_ >= settings.onsetFrames - 2;
      if (runCount_ == settings.onsetFrames || strong) state_ = kSpeech;
      break;
    }
    case kSpeech:
      if (speech) break;
      endFrame_ = frameNumber;
      runCount_ = 1;
      state_ = kEnding;
      break;
    case kEnding:
      if (speech) state_ = kSpeech;
      else if (runCount_ < settings.endFrames) ++runCount_;
      else state_ = kSilence;
      break;
  }
}

}  // namespace asr
