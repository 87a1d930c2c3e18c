// The four-state decision of the speech detector: silence -> onset -> speech
// -> ending -> silence, driven by one speech/non-speech verdict per frame.
#pragma once

#include <cstdint>

namespace asr {

class SpeechStateMachine {
 public:
  enum State : std::int16_t { kSilence = 0, kOnset = 1, kSpeech = 2, kEnding = 3 };

  struct Settings {
    std::int16_t onsetThreshold = 10;  // dB; also the per-frame bar of a strong onset
    std::int16_t onsetFrames = 5;
    std::int16_t endFrames = 35;
  };

  void reset();
  // One frame: `speech` is the frame's verdict, `aboveFloor` the smoothed level
  // minus the floor level (Q6 dB), frameNumber the analysed-frame count + 1.
  // Speech is declared after onsetFrames speech frames, or from onsetFrames - 2
  // frames on when the accumulated level beats 1.25 x threshold per frame.
  void step(const Settings& settings, bool speech, std::int64_t aboveFloor, std::int32_t frameNumber);

  std::int16_t state() const { return state_; }
  std::int32_t startFrame() const { return startFrame_; }  // -1 until an onset
  std::int32_t endFrame() const { return endFrame_; }      // -1 until speech ends

 private:
  std::int16_t state_ = kSilence;
  std::int16_t runCount_ = 0;
  std::int64_t accumulated_ = 0;
  std::int32_t startFrame_ = -1;
  std::int32_t endFrame_ = -1;
};

}  // namespace asr
