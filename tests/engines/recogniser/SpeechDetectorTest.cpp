/*
 * Checks the speech detector on generated audio, partly through its arithmetic alone and partly by
 * running whole recordings through the front end. For a recording, DetectorRun cuts the samples
 * into frames, gets a power spectrum for each window from mfcc_a_window, hands it to
 * compute_uttdet and collects the state after it. Window, filter memory and frame count carry over
 * between frames, so a run serves one recording fed in order. The first frame yields no state, so
 * index i in the states belongs to frame i + 1, counted from zero.
 */
#include "engines/recogniser/asr/SpeechDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "RecoAudioFixtures.h"

namespace asr {
namespace speech_detector_test {

using namespace asr::testing;

constexpr int kDetectorFrame = 160;

// Drives the front end and the detector the way the per-frame pass does: the
// first frame primes the window, every later one is analysed.
class DetectorRun {
 public:
  explicit DetectorRun(std::int16_t endFrames = 35) {
    dim_p2_init(13, settings_);
    // The defaults must come first, since they would overwrite the end-frame count set at index 3;
    // the reset comes last and keeps the settings.
    detector_.set_default_uttdet();
    auto sad = detector_.GetRecoSAD();
    sad[3] = endFrames;
    detector_.SetRecoSAD(sad);
    detector_.init_uttdet();
  }

  std::vector<int> feed(const Samples& samples) {
    std::vector<int> states;
    for (std::size_t at = 0; at + kDetectorFrame <= samples.size(); at += kDetectorFrame) {
      const std::int16_t* frame = samples.data() + at;
      if (first_) {
        // Only the last 96 samples of the first frame are kept; with the 160 of the next frame
        // they fill the window of 256.
        std::copy(frame + 64, frame + 160, window_.begin());
        first_ = false;
        continue;
      }
      std::copy(frame, frame + kDetectorFrame, window_.begin() + 96);
      std::int16_t cep[16], logMel[26], power[256] = {};
      BlockExponents exps;
      mfcc_a_window(window_.data(), cep, logMel, settings_, power, exps, preMemory_, nullptr);
      detector_.compute_uttdet(power, count_, count_ + 1, exps);
      // The onset is reported back to the detector once, at the first speech frame; SpeechDetected
      // then stays the guard against marking it again.
      if (!detector_.SpeechDetected() && detector_.SADState() == SpeechDetector::kSpeech) detector_.markSpeechDetected();
      ++count_;
      std::copy(window_.begin() + 160, window_.end(), window_.begin());
      states.push_back(detector_.SADState());
    }
    return states;
  }

  SpeechDetector& detector() { return detector_; }

 private:
  FrontEndSettings settings_;
  SpeechDetector detector_;
  std::array<std::int16_t, 256> window_{};
  std::int16_t preMemory_ = 0;
  std::uint16_t count_ = 0;
  bool first_ = true;
};

int firstIndexOf(const std::vector<int>& states, int state) {
  const auto it = std::find(states.begin(), states.end(), state);
  return it == states.end() ? -1 : static_cast<int>(it - states.begin());
}

TEST(SpeechDetector, UpdateLevelWeightsTheOldValue) {
  // Adding 16384, half of 32768, before the shift rounds to the nearest value: 24591384 >> 15 is
  // 750, and the next case gives 16400384 >> 15 = 500.
  EXPECT_EQ(SpeechDetector::update_level(1000, 0, 8192, 0), ((32767 - 8192) * 1000 + 16384) >> 15);
  EXPECT_EQ(SpeechDetector::update_level(0, 1000, 0, 16384), (16384 * 1000 + 16384) >> 15);
  EXPECT_EQ(SpeechDetector::update_level(4480, 4480, 12055, 32119), 4480);
}

TEST(SpeechDetector, ShapingMakesAnEvenSequence) {
  std::int16_t p[256];
  std::fill(p, p + 256, 1000);
  frequency_shaping(p);
  EXPECT_EQ(p[12], (1000 * 32767) >> 15);
  EXPECT_LT(p[0], p[11]);
  EXPECT_EQ(p[86], (1000 * 32767) >> 15);
  EXPECT_LT(p[127], p[87]);
  EXPECT_EQ(p[128], 0);
  for (int i = 1; i < 128; ++i) EXPECT_EQ(p[128 + i], p[128 - i]);
  std::int16_t v[256] = {};
  v[3] = 100;
  v[9] = -200;
  // The largest magnitude sets the shift for the whole array: 100 alone would allow 7, but -200
  // allows only 6 and becomes -12800.
  EXPECT_EQ(normalize(v), 6);  // 200 << 7 > 16383, less one
  EXPECT_EQ(v[9], -200 * 64);
}

TEST(SpeechDetector, FirstSilentFrameSeedsTheSpectraAtTheFloor) {
  SpeechDetector d;
  std::int16_t power[256] = {};
  d.compute_uttdet(power, 0, 1, BlockExponents{13, 5, 30});
  EXPECT_EQ(d.SADState(), SpeechDetector::kSilence);
  for (std::int16_t bin : d.noiseSpectrum()) EXPECT_EQ(bin, 10240);
  EXPECT_LE(d.floorLevel(), 4480);  // levels start at 70 dB and the floor falls quickly
}

TEST(SpeechDetector, ReachesSpeechOnAToneAfterSilenceAndEndsAfterTheEndFrames) {
  DetectorRun run(35);
  const auto states = run.feed(concat({whiteNoise(10, 16000), buzz(140, 8000, 6400), whiteNoise(10, 32000)}));
  const int onset = firstIndexOf(states, SpeechDetector::kSpeech);
  ASSERT_GE(onset, 0);
  EXPECT_GE(onset, 99 - 1);   // not before the buzz (frame 100 of the recording)
  EXPECT_LE(onset, 99 + 10);  // within a few frames of it
  EXPECT_TRUE(run.detector().SpeechDetected());
  EXPECT_GE(run.detector().startFrame(), 98);
  // A steady sound lifts the floor within a second or two, so the buzz is kept short.
  // After the buzz: ending, then silence no sooner than 35 frames after the last speech frame.
  const int ending = firstIndexOf(std::vector<int>(states.begin() + onset, states.end()), SpeechDetector::kEnding) + onset;
  ASSERT_GT(ending, onset);
  EXPECT_NEAR(ending, 139, 12);  // the buzz ends at frame 140
  const int silent = firstIndexOf(std::vector<int>(states.begin() + ending, states.end()), SpeechDetector::kSilence) + ending;
  ASSERT_GT(silent, ending);
  EXPECT_GE(silent - ending, 35);
  EXPECT_EQ(states.back(), SpeechDetector::kSilence);
  // Speech is over only once the search has also reached the end of the grammar.
  EXPECT_EQ(run.detector().SpeechEnded(), 0);
  run.detector().setEndOfGrammar();
  EXPECT_EQ(run.detector().SpeechEnded(), 1);
}

TEST(SpeechDetector, NeverReachesSpeechOnSilenceOrSteadyNoise) {
  for (const Samples& s : {silence(80000), whiteNoise(20, 80000), whiteNoise(800, 80000, 3),
                           concat({silence(8000), whiteNoise(300, 72000)})}) {
    // A new run for each signal keeps the levels learned from one out of the next.
    DetectorRun run;
    const auto states = run.feed(s);
    EXPECT_EQ(std::count(states.begin(), states.end(), SpeechDetector::kSpeech), 0);
    EXPECT_FALSE(run.detector().SpeechDetected());
  }
}

TEST(SpeechDetector, ReachesSpeechOnSpokenPhrase) {
  ScratchFolder dir;
  const Samples phrase = spokenPhrase(dir, "good morning teacher");
  if (phrase.empty()) GTEST_SKIP() << "espeak-ng or sox unavailable";
  DetectorRun run(80);
  const auto states = run.feed(concat({whiteNoise(10, 16000), phrase, whiteNoise(10, 8000)}));
  const int onset = firstIndexOf(states, SpeechDetector::kSpeech);
  ASSERT_GE(onset, 0);
  EXPECT_GE(onset, 95);
  EXPECT_LE(onset, 140);
}

TEST(SpeechDetector, SettingsRoundTripAndResetKeepsThem) {
  SpeechDetector d;
  EXPECT_EQ(d.GetRecoSAD(), (std::array<std::int16_t, 5>{10, 50, 5, 35, 0}));
  d.SetRecoSAD({12, 40, 4, 80, 3});
  d.init_uttdet();
  EXPECT_EQ(d.GetRecoSAD(), (std::array<std::int16_t, 5>{12, 40, 4, 80, 3}));
  EXPECT_EQ(d.startFrame(), -1);
  EXPECT_EQ(d.endFrame(), -1);
  EXPECT_EQ(d.SpeechEnded(), 0);
}

}  // namespace speech_detector_test
}  // namespace asr
