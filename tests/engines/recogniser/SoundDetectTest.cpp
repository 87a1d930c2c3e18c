// Whole recognitions through sound_detect on the tone model.
#include <gtest/gtest.h>

#include <cmath>

#include "RecoAudioFixtures.h"
#include "ToneModel.h"
#include "ToneModelFixture.h"
#include "engines/recogniser/asr/session/RecoSession.h"
#include "engines/recogniser/asr/session/SoundDetect.h"

namespace asr {
namespace sound_detect_test {

using testing::ToneModel;

// The text with every "_SIL" removed (the silence model may repeat between words).
std::string withoutSilence(std::string text) {
  // Each search starts again at the front, since the erase has moved the rest of the text down:
  // "_SILace_SILbad_SIL" becomes "acebad".
  for (std::size_t at = text.find("_SIL"); at != std::string::npos; at = text.find("_SIL")) text.erase(at, 4);
  return text;
}

// Turns samples into a recording and runs a whole recognition on it. Tests that need another
// compensation file or smaller search capacities call the engine directly, since recognise offers
// neither.
class SoundDetectTest : public testing::ToneModelFixture {
 protected:
  struct Outcome {
    std::optional<std::string> text;
    std::int16_t confidence = 0;
    int returnCode = 0;
  };

  // The file name is part of the input, because its first letter can change the filler level. Each
  // call passes the same recosession.jac, so a call can meet the file an earlier one left in the
  // folder. A default argument can only name a static member, so the compiled grammar is shared
  // between tests.
  Outcome recognise(const testing::Samples& samples, const std::string& name,
                    const std::filesystem::path& grammar = *grammar_) {
    const auto wav = *folder_ / name;
    ToneModel::writeRecording(wav, samples);
    Outcome o;
    o.returnCode = sound_detect(grammar.string(), 80000, wav.string(), (*folder_ / "recosession.jac").string(),
                                "hlrtree.bin_nouse", o.text, o.confidence)
                       .returnCode;
    return o;
  }
};

TEST_F(SoundDetectTest, RecognisesTheGeneratedSentence) {
  const Outcome o = recognise(model_->sequence("ace bad"), "x.wav");
  ASSERT_TRUE(o.text.has_value());
  EXPECT_EQ(withoutSilence(*o.text), "acebad") << *o.text;
  // Looking backwards from position 0 can only match at the very start, so the text must begin
  // with silence.
  EXPECT_EQ(o.text->rfind("_SIL", 0), 0u) << *o.text;
  EXPECT_EQ(o.confidence, -200);
  EXPECT_EQ(o.returnCode, 0);
}

TEST_F(SoundDetectTest, RecognisesALongReadingWithAPauseAfterEveryWord) {
  const std::string sentence = ToneModel::fivePhoneWords(30);
  const Outcome o = recognise(model_->sequence(sentence, 1000, 1500), "long-reading.wav",
                              model_->compile(sentence, "long-reading"));
  ASSERT_TRUE(o.text.has_value());
  std::string expected = sentence;
  std::erase(expected, ' ');
  EXPECT_EQ(withoutSilence(*o.text), expected) << *o.text;
  EXPECT_EQ(o.confidence, -200);
  EXPECT_EQ(o.returnCode, 0);
}

TEST_F(SoundDetectTest, TheFirstLetterOfTheNameSetsHowStrictlyTheFillerRefuses) {
  // The sentence blended more and more with another sequence; the filler takes over somewhere in
  // this range. A name beginning with "A" lowers the filler level to -1 and "B" to -2, so the
  // stricter names refuse every blend a laxer one refuses, and more.
  const char* names[] = {"NrecordedFile.wav", "ArecordedFile.wav", "BrecordedFile.wav"};  // strictest first
  const testing::Samples right = model_->sequence("ace bad");
  const testing::Samples wrong = model_->sequence("edc dce");
  int refusals[3] = {0, 0, 0};
  // Runs seven blends, from 0.08 to 0.11 in steps of 0.005; the bound of 0.111 lets the last one
  // in despite rounding in the repeated additions.
  for (double share = 0.08; share < 0.111; share += 0.005) {
    testing::Samples blend(right.size());
    for (std::size_t i = 0; i < right.size(); ++i) {
      // The weights add up to one, so a blend stays within the 16-bit range: at a share of 0.1,
      // samples of 1000 and -500 give 900 - 50 = 850. The second sequence must be at least as long
      // as the first, whose length bounds the loop.
      blend[i] = static_cast<std::int16_t>(std::lround((1 - share) * right[i] + share * wrong[i]));
    }
    // Starts as true because the strictest name has none before it to be compared with; after that
    // a name may refuse only what the name before it refused.
    bool stricterRefused = true;
    for (int k = 0; k < 3; ++k) {
      const Outcome o = recognise(blend, names[k]);
      ASSERT_TRUE(o.text.has_value()) << names[k];
      const bool refused = o.text->find("FILL") != std::string::npos;
      EXPECT_TRUE(stricterRefused || !refused) << names[k] << " refuses a blend of " << share;
      stricterRefused = refused;
      refusals[k] += refused ? 1 : 0;
    }
  }
  // The check on each blend would also pass if all three names behaved alike. These strict
  // comparisons demand a difference: of the seven blends the first name must refuse at least two
  // and the second at least one.
  EXPECT_GT(refusals[0], refusals[1]);
  EXPECT_GT(refusals[1], refusals[2]);
}

TEST_F(SoundDetectTest, AnotherSequenceOrNoiseIsTheFiller) {
  const struct {
    const char* name;
    testing::Samples samples;
  } cases[] = {
      {"other.wav", model_->sequence("edc dce")},
      {"noise.wav", testing::concat({ToneModel::faintNoise(4000), testing::whiteNoise(3000, 12000, 5),
                                     ToneModel::faintNoise(4000)})},
  };
  for (const auto& c : cases) {
    const Outcome o = recognise(c.samples, c.name);
    ASSERT_TRUE(o.text.has_value()) << c.name;
    EXPECT_NE(o.text->find("_FILL"), std::string::npos) << c.name << ": " << *o.text;
    EXPECT_EQ(withoutSilence(*o.text), "_FILL") << c.name;
    EXPECT_EQ(o.confidence, -400) << c.name;
  }
  // Filler results must not leave a compensation file behind; the check holds only if none was
  // there before.
  EXPECT_FALSE(std::filesystem::exists(*folder_ / "recosession.jac"));
}

TEST_F(SoundDetectTest, ACompensationFileOfAnotherFilterCountRefusesTheRecognition) {
  // 20 filters, 26 feature values, zero channel and statistics: 48 + 18 x 20 bytes.
  std::vector<unsigned char> bytes(48 + 18 * 20, 0);
  // The two counts lie at offsets 0 and 2. The length, 48 + 360 = 408 bytes, agrees with 20
  // filters, so the file is consistent in itself and not merely cut short.
  bytes[0] = 20;
  bytes[2] = 26;
  const auto jac = *folder_ / "twenty.jac";
  testing::writeBytes(jac, bytes);
  const auto wav = *folder_ / "x20.wav";
  ToneModel::writeRecording(wav, model_->sequence("ace bad"));
  Outcome o;
  o.returnCode = sound_detect(grammar_->string(), 80000, wav.string(), jac.string(), "hlrtree.bin_nouse", o.text,
                              o.confidence).returnCode;
  EXPECT_FALSE(o.text.has_value());
  EXPECT_EQ(o.confidence, -3000);
  EXPECT_EQ(o.returnCode, -1);
  // The instance reports the refused file: open status 5, compensation status 3.
  RecoSI* si = nullptr;
  ASSERT_EQ(RecoSI_create(&si), 0);
  EXPECT_EQ(RecoSI_open(si, wav.c_str(), grammar_->c_str(), jac.c_str(), nullptr, 80000, nullptr, nullptr, nullptr), 5);
  int reco = 0, audio = 0, status = 0;
  RecoSI_status(si, reco, audio, status);
  EXPECT_EQ(status, 3);
  // The refused open leaves the instance in state 0, so it is destroyed without a close.
  EXPECT_EQ(si->state, 0);
  EXPECT_EQ(RecoSI_destroy(si), 0);
}

TEST_F(SoundDetectTest, AnEmptyCompensationFileLeftByACrashDoesNotStopRecognition) {
  const auto jac = *folder_ / "recosession.jac";
  testing::writeBytes(jac, {});
  // The first call meets the empty file, the second the one that the first call left in its place.
  for (int call = 0; call < 2; ++call) {
    const Outcome o = recognise(model_->sequence("ace bad"), "x.wav");
    ASSERT_TRUE(o.text.has_value()) << call;
    EXPECT_EQ(withoutSilence(*o.text), "acebad") << call;
    EXPECT_EQ(o.returnCode, 0) << call;
    // By the layout used for twenty.jac, 48 bytes and 18 for each filter, 516 bytes is a file for
    // 26 filters.
    EXPECT_EQ(std::filesystem::file_size(jac), 516u) << call;
  }
  // recognise uses this same file name in other tests, and AnotherSequenceOrNoiseIsTheFiller
  // expects no such file.
  std::filesystem::remove(jac);
}

TEST_F(SoundDetectTest, AFailedCallDoesNotMarkTheNextOneFailed) {
  const Outcome failed = recognise(model_->sequence("ace bad"), "y.wav", *folder_ / "no-grammar-here");
  EXPECT_FALSE(failed.text.has_value());
  EXPECT_EQ(failed.confidence, -3000);
  EXPECT_EQ(failed.returnCode, -1);
  const Outcome next = recognise(model_->sequence("ace bad"), "z.wav");
  EXPECT_EQ(next.returnCode, 0);
  EXPECT_EQ(next.confidence, -200);
}

TEST_F(SoundDetectTest, ExhaustedSearchSpaceEndsInTheFailureTextWithItsOwnCode) {
  // Room for a handful of symbols only: the search stops with status 101, which is no wrong reading.
  BeamSearch::Capacities tiny;
  tiny.entries = 6;
  tiny.states = 12;
  const auto wav = *folder_ / "tiny.wav";
  ToneModel::writeRecording(wav, model_->sequence("ace bad"));
  Outcome o;
  o.returnCode = sound_detect_with(tiny, grammar_->string(), 80000, wav.string(), (*folder_ / "t.jac").string(),
                                   "hlrtree.bin_nouse", o.text, o.confidence).returnCode;
  // A search that runs out of room still gives a text, unlike a refused grammar or compensation
  // file, which gives none; the return code then tells it from a filler result.
  ASSERT_TRUE(o.text.has_value());
  EXPECT_EQ(*o.text, "_FILL {0 |0} <0>");
  EXPECT_EQ(o.confidence, -3000);
  EXPECT_EQ(o.returnCode, kSearchOutOfRoom);
  const Outcome next = recognise(model_->sequence("ace bad"), "after-tiny.wav");
  EXPECT_EQ(next.returnCode, 0) << "the next recognition has its room again";
  EXPECT_EQ(withoutSilence(next.text.value_or("")), "acebad");
}

TEST_F(SoundDetectTest, LongNoisyInputInASmallSearchAreaEndsCleanly) {
  BeamSearch::Capacities small;
  small.wordEnds = 40;
  small.times = 12;
  testing::Samples samples = model_->sequence("ace");
  for (int k = 0; k < 6; ++k) {
    const testing::Samples burst = testing::concat({testing::whiteNoise(2500, 8000, 30u + static_cast<unsigned>(k)),
                                                    model_->sequence(k % 2 ? "bad" : "ace")});
    samples.insert(samples.end(), burst.begin(), burst.end());
  }
  const auto wav = *folder_ / "long.wav";
  ToneModel::writeRecording(wav, samples);
  Outcome o;
  o.returnCode = sound_detect_with(small, grammar_->string(), 80000, wav.string(), (*folder_ / "l.jac").string(),
                                   "hlrtree.bin_nouse", o.text, o.confidence).returnCode;
  // Forty word-end cells and twelve time cells cannot hold the live word ends of this input: the
  // search runs out of room and the recognition ends in the failure text with the out-of-room code.
  ASSERT_TRUE(o.text.has_value());
  EXPECT_EQ(*o.text, kFailureText);
  EXPECT_EQ(o.confidence, -3000);
  EXPECT_EQ(o.returnCode, kSearchOutOfRoom);
}

TEST_F(SoundDetectTest, CaptureFileReceivesEveryFrameRead) {
  const auto wav = *folder_ / "cap.wav";
  ToneModel::writeRecording(wav, model_->sequence("ace bad"));
  // Goes through open, start, stop and close in order, with repeated or misplaced calls in
  // between. Those must be refused with a nonzero code and leave the session as it was, or the
  // next regular step would fail. The test creates and destroys the instance itself.
  RecoSession s;
  s.audioPath = wav.string();
  s.jacPath = (*folder_ / "c.jac").string();
  s.grammarFolder = grammar_->string();
  s.capturePath = (*folder_ / "capture.raw").string();
  ASSERT_EQ(RecoSI_create(&s.instance), 0);
  ASSERT_EQ(OpenReco(s), 0);
  EXPECT_EQ(OpenReco(s), 3);
  ASSERT_EQ(StartReco(s), 0);
  EXPECT_EQ(StartReco(s), 5);
  EXPECT_EQ(CloseReco(s), 5);
  ASSERT_EQ(StopReco(s), 0);
  EXPECT_EQ(StopReco(s), 6);
  EXPECT_EQ(s.doneStatus, 0);
  EXPECT_EQ(s.speakStatus, 0);
  ASSERT_EQ(CloseReco(s), 0);
  EXPECT_EQ(CloseReco(s), 4);
  EXPECT_EQ(RecoSI_destroy(s.instance), 0);
  const auto bytes = std::filesystem::file_size(*folder_ / "capture.raw");
  EXPECT_GT(bytes, 0u);
  // A frame is 160 samples of two bytes, so a remainder would mean a frame written only in part.
  EXPECT_EQ(bytes % 320, 0u);
}

// The letter is the first one after the last slash or backslash. Another letter, or a path without
// a file name, gives no value at all, which is different from level 0.
TEST(SoundDetectNames, FirstLetterOfTheFileNameSetsTheFillerLevel) {
  const struct {
    const char* path;
    std::optional<std::int32_t> level;
  } cases[] = {{"/rec/Alpha.wav", -1}, {"C:\\rec\\Beta.wav", -2}, {"B.wav", -2},
               {"/rec/xB.wav", std::nullopt}, {"/rec/", std::nullopt}, {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(fillerLevelFromName(c.path), c.level) << c.path;
}

TEST_F(SoundDetectTest, OpenChoosesTheFillerLevelFromTheLetterBeforeTheFirstDotOfTheFileName) {
  const struct {
    const char* name;
    std::int32_t level;
  } cases[] = {{"xA.wav", 0},
               {"xB.wav", -1},
               {"xC.wav", -2},
               {"xD.wav", 0},
               {"nodot", 0},
               {"B.wav", -1},
               // Only the file name counts, whatever dots the folders hold.
               {"/home/pupil/.local/share/parlora/xC.wav", -2},
               {"/home/pupil/.local/share/parlora/xB.wav", -1},
               {"recordings.B/x.wav", 0},
               {"take.C\\xA.wav", 0},
               {"/home/pupil/.cache/nodot", 0}};
  for (const auto& c : cases) {
    // The recordings need not exist: the frame source opens them only when the recognition starts.
    RecoSI* si = nullptr;
    ASSERT_EQ(RecoSI_create(&si), 0);
    ASSERT_EQ(RecoSI_open(si, c.name, grammar_->string().c_str(), (*folder_ / "o.jac").string().c_str(), nullptr, 80000,
                          nullptr, nullptr, nullptr),
              0)
        << c.name;
    EXPECT_EQ(si->memory->scorer.fillerLevel(), c.level) << c.name;
    EXPECT_EQ(RecoSI_close(si), 0);
    EXPECT_EQ(RecoSI_destroy(si), 0);
  }
}

TEST(RecoSIStates, OperationsOutsideTheirStateAreRefused) {
  RecoSI* si = nullptr;
  ASSERT_EQ(RecoSI_create(&si), 0);
  RecoParams params;
  int count = 0;
  EXPECT_EQ(RecoSI_getparams(si, params), 3);
  EXPECT_EQ(RecoSI_setfillerlevel(-1, si), 3);
  EXPECT_EQ(RecoSI_start(si, 0, nullptr), 3);
  EXPECT_EQ(RecoSI_stop(si), 3);
  EXPECT_EQ(RecoSI_wdcount(si, count, 0), 3);
  EXPECT_EQ(RecoSI_close(si), 3);
  // Both opens return 4, and only recoStatus tells them apart: 402 with a memory size of 6315, 400
  // with 6316. So 6316 is the smallest size that gets past the size check, which comes before the
  // missing grammar is noticed. The second open also shows that an instance can be tried again
  // after a refusal.
  EXPECT_EQ(RecoSI_open(si, "a.wav", "/nonexistent/grammar", "x.jac", nullptr, 6315, nullptr, nullptr, nullptr), 4);
  EXPECT_EQ(si->recoStatus, 402);
  EXPECT_EQ(RecoSI_open(si, "a.wav", "/nonexistent/grammar", "x.jac", nullptr, 6316, nullptr, nullptr, nullptr), 4);
  EXPECT_EQ(si->recoStatus, 400);
  EXPECT_EQ(RecoSI_destroy(si), 0);
}

}  // namespace sound_detect_test
}  // namespace asr
