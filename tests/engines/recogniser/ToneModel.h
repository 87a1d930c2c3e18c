// A tiny acoustic model whose phones are generated sounds, so that
// recognising a generated sequence has a known right answer.
//
// Each phone "a".."e" is one steady tone; its single Gaussian per state is
// measured with the recogniser's own frame source and front end on a
// generated, nearly clean recording of that tone (the recogniser adds the
// recording's own noise to the model). "_SIL" is trained on near silence, and
// the filler phone "fil" has 41 broad components. The language (one letter
// per phone) and the model set are written with the compiler's writers,
// and grammars are compiled into folders with CallFlex.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "RecoAudioFixtures.h"

namespace asr::testing {

class ToneModel {
 public:
  static constexpr int kStatic = 13;
  static constexpr int kToneSamples = 2000;  // 0.25 s per phone
  static constexpr int kGapSamples = 4000;   // faint noise before and after

  // Trains the model and writes the language below folder/Data/Lang.
  explicit ToneModel(const ScratchFolder& folder);

  // Compiles "start(_S). _S --->  WORDS | _FILL." into a new folder; returns its path.
  std::filesystem::path compile(const std::string& words, const std::string& name) const;

  // The recording of a phone sequence ("ace bad" -> a c e b a d) with faint noise around it;
  // each phone lasts `toneSamples`, and `pauseSamples` of faint noise follow every word but the last.
  Samples sequence(const std::string& words, int toneSamples = kToneSamples, int pauseSamples = 0) const;
  // `count` distinct five-phone words (orderings of "abcde"), separated by blanks.
  static std::string fivePhoneWords(int count);
  // One phone's sound.
  static constexpr double kHiss = 60;  // the noise of the test recordings

  static Samples tone(char phone, int count, unsigned seed = 3, double hiss = kHiss);
  static Samples faintNoise(int count, unsigned seed = 11, double level = kHiss);

  // Features (2n values per frame) the recogniser's front end computes for a recording.
  std::vector<std::vector<std::int16_t>> features(const Samples& samples, const std::string& name) const;

  // Writes a wave file with a ".info" region covering all of it, so that the
  // frame source delivers the faint noise around the tones too.
  static void writeRecording(const std::filesystem::path& path, const Samples& samples);

  const std::filesystem::path& data() const { return data_; }

 private:
  const ScratchFolder& folder_;
  std::filesystem::path data_;
};

}  // namespace asr::testing
