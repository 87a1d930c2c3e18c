#include "engines/recogniser/asr/SpeechStateMachine.h"

#include <gtest/gtest.h>

#include <string>

namespace asr {
namespace speech_state_machine_test {

using SM = SpeechStateMachine;

// Feeds a verdict string ('s' speech, '.' not) with a fixed level above the floor;
// returns the state after each frame as digits.
std::string run(SM& m, const SM::Settings& settings, const std::string& verdicts, std::int64_t aboveFloor,
                int& frame) {
  std::string states;
  for (char v : verdicts) {
    m.step(settings, v == 's', aboveFloor, ++frame);
    states += static_cast<char>('0' + m.state());
  }
  return states;
}

TEST(SpeechStateMachine, OnsetNeedsOnsetFramesUnlessTheLevelIsStrong) {
  const SM::Settings settings{10, 5, 35};
  struct Case { std::int64_t aboveFloor; const char* states; };
  // Weak onsets take five frames; a level above 12 per frame settles it on the third.
  for (const Case& c : {Case{0, "11112"}, Case{12, "11112"}, Case{13, "11222"}, Case{640, "11222"}}) {
    SM m;
    int frame = 0;
    EXPECT_EQ(run(m, settings, "sssss", c.aboveFloor, frame), c.states) << c.aboveFloor;
  }
}

TEST(SpeechStateMachine, BrokenOnsetStartsAgainWithANewStartFrame) {
  SM m;
  int frame = 0;
  EXPECT_EQ(run(m, {10, 5, 35}, "..ss.", 0, frame), "00110");
  EXPECT_EQ(m.startFrame(), 2);
  EXPECT_EQ(run(m, {10, 5, 35}, "sssss", 0, frame), "11112");
  EXPECT_EQ(m.startFrame(), 5);
}

TEST(SpeechStateMachine, SpeechEndsAfterTheEndFramesOfQuiet) {
  const SM::Settings settings{10, 5, 80};
  SM m;
  int frame = 0;
  run(m, settings, "sssss", 0, frame);
  ASSERT_EQ(m.state(), SM::kSpeech);
  // A short pause returns to speech.
  EXPECT_EQ(run(m, settings, std::string(10, '.') + "s", 0, frame), std::string(10, '3') + "2");
  const std::string quiet = run(m, settings, std::string(81, '.'), 0, frame);
  EXPECT_EQ(m.endFrame(), 17);
  EXPECT_EQ(quiet, std::string(80, '3') + "0");  // 80 quiet frames in ending, silence on the next
}

TEST(SpeechStateMachine, ResetClearsFrames) {
  SM m;
  int frame = 0;
  run(m, {10, 5, 35}, "sssss.", 0, frame);
  m.reset();
  EXPECT_EQ(m.state(), SM::kSilence);
  EXPECT_EQ(m.startFrame(), -1);
  EXPECT_EQ(m.endFrame(), -1);
}

}  // namespace speech_state_machine_test
}  // namespace asr
