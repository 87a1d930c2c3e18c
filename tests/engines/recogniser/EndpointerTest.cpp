#include "engines/recogniser/asr/Endpointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RecoAudioFixtures.h"

namespace asr {
namespace endpointer_test {

using namespace asr::testing;

constexpr int kFrame = 160;

// Onset and end sample of the speech the endpointer found: the region starts five
// frames before the onset, and its length runs from ten frames before the onset to
// twelve frames after the last loud frame.
std::pair<int, int> detectedSpeech(const SpeechRegion& r) {
  const int onset = r.start + 5 * kFrame;
  const int end = (onset - 10 * kFrame) + r.length - 12 * kFrame;
  return {onset, end};
}

// First and last sample above 10% of the peak magnitude.
std::pair<int, int> referenceSpeech(const Samples& s) {
  int peak = 0;
  for (auto v : s) peak = std::max(peak, std::abs(int{v}));
  int first = -1, last = -1;
  for (int i = 0; i < static_cast<int>(s.size()); ++i)
    if (std::abs(int{s[i]}) > peak / 10) {
      if (first < 0) first = i;
      last = i;
    }
  return {first, last};
}

TEST(Endpointer, FindsASynthesisedUtteranceWithin50ms) {
  SamplePool pool{concat({whiteNoise(20, 12000), buzz(140, 5000, 9600), whiteNoise(20, 12000)})};
  const auto [onset, end] = detectedSpeech(endpointing2(pool));
  EXPECT_NEAR(onset, 12000, 400);
  EXPECT_NEAR(end, 21600, 400);
}

TEST(Endpointer, FindsSpokenPhraseInPaddingWithin50ms) {
  ScratchFolder dir;
  const Samples phrase = spokenPhrase(dir, "open the window please");
  if (phrase.empty()) GTEST_SKIP() << "espeak-ng or sox unavailable";
  SamplePool pool{concat({whiteNoise(15, 8000), phrase, whiteNoise(15, 8000)})};
  const auto [refFirst, refLast] = referenceSpeech(pool.samples);
  const auto [onset, end] = detectedSpeech(endpointing2(pool));
  EXPECT_NEAR(onset, refFirst, 400);
  EXPECT_NEAR(end, refLast, 400);
}

TEST(Endpointer, SilenceAndVeryQuietRecordingsTakeFramesTwoToEight) {
  for (const Samples& s : {silence(8000), whiteNoise(20, 8000)}) {
    const SpeechRegion r = endpointing2(SamplePool{s});
    EXPECT_EQ(r.start, 160);
    EXPECT_EQ(r.length, 1120);
  }
  // Too quiet to count (peak frame level below 0.0015): the length still covers frames
  // 2 to 8, while the start keeps the lead frame five frames before the onset.
  const SpeechRegion quiet = endpointing2(SamplePool{concat({silence(4000), buzz(150, 30, 4000)})});
  EXPECT_EQ(quiet.start, 160 * (4000 / 160 + 1 - 5 - 1));
  EXPECT_EQ(quiet.length, 1120);
}

TEST(Endpointer, RegionIsClippedToShortSignals) {
  // One loud frame run at the start of a 5-frame signal: the end frame is capped at F.
  const SpeechRegion r = endpointing2(SamplePool{concat({buzz(150, 8000, 640), silence(160)})});
  EXPECT_EQ(r.start, 0);
  EXPECT_EQ(r.length, 800 - 1);  // min(N - 1, 160 t) with t = F = 5
}

}  // namespace endpointer_test
}  // namespace asr
