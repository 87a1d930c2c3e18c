// Frame-by-frame speech activity detection.
//
// The detector removes a tracked noise spectrum from the frame's power
// spectrum, shapes it, and measures the strongest periodicity of the result
// (an autocorrelation peak in the lag range of voice pitch) in decibels with
// 64 steps per dB (Q6). A level that stays well above the tracked floor for
// a few frames moves the state from silence through onset to speech; a run
// of quiet frames moves it through ending back to silence.
//
// Use: init_uttdet() when a recognition starts, then compute_uttdet() once
// per analysed frame with the front end's power spectrum and exponents.
// The per-frame pass calls markSpeechDetected() when SADState() first
// becomes kSpeech; the search calls setEndOfGrammar() when it reaches a
// final symbol of the grammar.
#pragma once

#include <array>
#include <cstdint>

#include "engines/recogniser/asr/FeatureFrontEnd.h"
#include "engines/recogniser/asr/SpeechStateMachine.h"

namespace asr {

struct SpeechDetectorSettings {
  std::int16_t onsetThreshold = 10;   // dB above the floor
  std::int16_t minSpeechLevel = 50;   // dB
  std::int16_t onsetFrames = 5;
  std::int16_t endFrames = 35;        // the recognition session uses 80
  std::int16_t minNoiseFloor = 0;     // dB
};

class SpeechDetector {
 public:
  using State = SpeechStateMachine::State;
  static constexpr State kSilence = SpeechStateMachine::kSilence;
  static constexpr State kOnset = SpeechStateMachine::kOnset;
  static constexpr State kSpeech = SpeechStateMachine::kSpeech;
  static constexpr State kEnding = SpeechStateMachine::kEnding;

  SpeechDetector();

  // Resets the trackers and the state for a new recognition; keeps the settings.
  void init_uttdet();
  void set_default_uttdet();
  // Settings in the engine's order: onset threshold, minimum speech level,
  // onset frames, end frames, minimum noise floor.
  void SetRecoSAD(const std::array<std::int16_t, 5>& values);
  std::array<std::int16_t, 5> GetRecoSAD() const;

  // One analysed frame. power: 256 values whose first 128 are the frame's
  // power spectrum; it is used as working space and changed.
  // frameCount: analysed frames before this one; frameNumber: frameCount + 1.
  void compute_uttdet(std::int16_t* power, std::uint16_t frameCount, std::int32_t frameNumber,
                      const BlockExponents& exps);

  std::int16_t SADState() const { return machine_.state(); }
  std::int16_t SpeechDetected() const { return uttDetected_; }
  std::int16_t SpeechEnded() const;
  void markSpeechDetected() { uttDetected_ = 1; }
  void setEndOfGrammar() { endOfGrammar_ = 1; }

  std::int32_t startFrame() const { return machine_.startFrame(); }
  std::int32_t endFrame() const { return machine_.endFrame(); }
  std::int16_t smoothedLevel() const { return level_; }
  std::int16_t floorLevel() const { return floor_; }
  std::int16_t peakLevel() const { return peak_; }
  // Tracked noise spectrum, 128 bins of Q9 base-2 logarithms.
  const std::array<std::int16_t, 128>& noiseSpectrum() const { return noise_; }

  // ((32767 - k) a + k b + 16384) >> 15, k = rising weight when a > b.
  static std::int16_t update_level(std::int16_t a, std::int16_t b, std::int32_t rising, std::int32_t falling);

 private:
  void noise_subs(std::int16_t* power, std::uint16_t frameCount, int exponent);
  void updateLevels(std::int16_t frameLevel);
  bool isSpeechFrame() const;

  SpeechDetectorSettings settings_;
  std::array<std::int16_t, 128> smoothed_{};
  std::array<std::int16_t, 128> noise_{};
  std::int32_t smoothingWeight_ = 16384;
  std::int16_t level_ = 4480;
  std::int16_t peak_ = 4480;
  std::int16_t floor_ = 4480;
  SpeechStateMachine machine_;
  std::int16_t endOfGrammar_ = 0;
  std::int16_t uttDetected_ = 0;
};

// Spectrum shaping and normalisation steps of the detector (exposed for tests).
void frequency_shaping(std::int16_t* power);
// Shifts 256 values up towards 16384; returns the shift count.
int normalize(std::int16_t* values);

}  // namespace asr
