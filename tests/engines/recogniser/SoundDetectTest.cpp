// Whole recognitions through sound_detect on the tone model.
#include <gtest/gtest.h>

#include "RecoAudioFixtures.h"
#include "ToneModel.h"
#include "engines/recogniser/asr/session/SoundDetect.h"

namespace asr {
namespace {

using testing::ScratchFolder;
using testing::ToneModel;

// The text with every "_SIL" removed (the silence model may repeat between words).
std::string withoutSilence(std::string text) {
  for (std::size_t at = text.find("_SIL"); at != std::string::npos; at = text.find("_SIL")) text.erase(at, 4);
  return text;
}

class SoundDetectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new ScratchFolder();
    model_ = new ToneModel(*folder_);
    grammar_ = new std::filesystem::path(model_->compile("ace bad", "grammar"));
  }
  static void TearDownTestSuite() {
    delete grammar_;
    delete model_;
    delete folder_;
  }

  struct Outcome {
    std::optional<std::string> text;
    std::int16_t confidence = 0;
    int returnCode = 0;
  };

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

  static ScratchFolder* folder_;
  static ToneModel* model_;
  static std::filesystem::path* grammar_;
};

ScratchFolder* SoundDetectTest::folder_ = nullptr;
ToneModel* SoundDetectTest::model_ = nullptr;
std::filesystem::path* SoundDetectTest::grammar_ = nullptr;

TEST_F(SoundDetectTest, RecognisesTheGeneratedSentence) {
  const Outcome o = recognise(model_->sequence("ace bad"), "x.wav");
  ASSERT_TRUE(o.text.has_value());
  EXPECT_EQ(withoutSilence(*o.text), "acebad") << *o.text;
  EXPECT_EQ(o.text->rfind("_SIL", 0), 0u) << *o.text;
  EXPECT_EQ(o.confidence, -200);
  EXPECT_EQ(o.returnCode, 0);
}

}  // namespace
}  // namespace asr
