// espeak-ng's speech against the application's language. The end of a recording: the frames the
// per-frame pass leaves behind its lag are searched when the input ends, so a word spoken up to
// the last sample is recognised as one with silence after it, and a recording shorter than the
// lag is searched as far as it goes. The silence around the speech: a phrase in digital silence is
// recognised as it is in the -60 dBFS noise of a quiet microphone. The models' means, compensated
// when their density is first scored, give what they give compensated in the frame that scheduled them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "EngineRunner.h"
#include "RecoAudioFixtures.h"
#include "engines/recogniser/asr/engine/EngineOperations.h"
#include "engines/recogniser/asr/engine/EngineStatus.h"
#include "engines/recogniser/asr/engine/FramePass.h"
#include "engines/recogniser/asr/session/SoundDetect.h"
#include "engines/recogniser/compiler/CallFlex.h"
#include "support/ManySentences.h"
#include "support/TestPaths.h"

namespace asr {
namespace spoken_recording_test {

namespace fs = std::filesystem;

class SpokenRecordingTest : public ::testing::Test {
 protected:
  // The grammar of a round of choices ("a | b | c | d"), compiled against the application's language.
  fs::path compiledChoice(const std::string& words) {
    const fs::path out = folder_ / "grammar";
    fs::create_directories(out);
    const std::string data = std::string(PARLORA_RESOURCES_DIR) + "/Data";
    const std::string grammar = "start(_S). _S --->   " + words + "  | _FILL.";
    EXPECT_EQ(CallFlex(data.c_str(), grammar.c_str(), out.c_str(), "Lang"), 0);
    return out;
  }
  // espeak-ng's `word` at 8 kHz, its silence cut off at both ends, then `before` and `after`
  // seconds of digital silence added, and white noise `noiseDb` dBFS mixed in unless it is 0.
  fs::path spokenWord(const std::string& word, double before, double after, int noiseDb = 0) {
    const fs::path raw = folder_ / "raw.wav";
    const fs::path tight = folder_ / "tight.wav";
    const fs::path padded = folder_ / (word + std::to_string(after) + ".wav");
    const std::string commands =
        "espeak-ng -v en-us -w '" + raw.string() + "' '" + word + "' 2>/dev/null && sox -R '" + raw.string() +
        "' -r 8000 -c 1 -b 16 -e signed-integer '" + tight.string() +
        "' silence 1 0.01 1% reverse silence 1 0.01 1% reverse 2>/dev/null && sox -R '" + tight.string() + "' '" +
        padded.string() + "' pad " + std::to_string(before) + " " + std::to_string(after) + " 2>/dev/null";
    if (std::system(commands.c_str()) != 0) return {};
    if (noiseDb == 0) return padded;
    const fs::path noise = folder_ / "noise.wav";
    const fs::path noisy = folder_ / (word + std::to_string(noiseDb) + "dB.wav");
    const std::string mix = "sox -R '" + padded.string() + "' '" + noise.string() + "' synth whitenoise vol " +
                            std::to_string(noiseDb) + "dB 2>/dev/null && sox -R -m -v 1 '" + padded.string() +
                            "' -v 1 '" + noise.string() + "' '" + noisy.string() + "' 2>/dev/null";
    return std::system(mix.c_str()) == 0 ? noisy : fs::path();
  }
  std::string recognised(const fs::path& grammar, const fs::path& wav, SearchMemory& mem) {
    EXPECT_EQ(OpenASR(grammar.string(), 80000, mem), eRecoEngineSuccess);
    const int status = testing::runUtterance(mem, wav);
    std::string words = status == eRecoEngineSuccess ? testing::recognisedWords(mem) : "status " + std::to_string(status);
    CloseASR(mem);
    return words;
  }

  testing::ScratchFolder folder_;
};

TEST_F(SpokenRecordingTest, AWordEndingWithTheRecordingIsRecognisedAsWithSilenceAfterIt) {
  const fs::path grammar = compiledChoice("pencil | window | teacher | yellow");
  for (const std::string word : {"pencil", "window", "teacher", "yellow"}) {
    const fs::path cut = spokenWord(word, 0.4, 0.0);
    const fs::path padded = spokenWord(word, 0.4, 0.4);
    ASSERT_FALSE(cut.empty() || padded.empty()) << "espeak-ng or sox failed";
    SearchMemory withSilence, without;
    EXPECT_EQ(recognised(grammar, padded, withSilence), word);
    EXPECT_EQ(recognised(grammar, cut, without), word);
  }
}

TEST_F(SpokenRecordingTest, ARecordingShorterThanTheLagIsSearchedAsFarAsItGoes) {
  // 0.1 s of silence and the first 0.11 s of a word: too short for the speech detector, so the
  // whole recording is searched, up to its last analysed frame.
  const fs::path word = spokenWord("window", 0.1, 0.0);
  ASSERT_FALSE(word.empty()) << "espeak-ng or sox failed";
  const fs::path wav = folder_ / "short.wav";
  ASSERT_EQ(std::system(("sox -R '" + word.string() + "' '" + wav.string() + "' trim 0 0.21").c_str()), 0);
  SearchMemory mem;
  ASSERT_EQ(OpenASR(compiledChoice("pencil | window | teacher | yellow").string(), 80000, mem), eRecoEngineSuccess);
  const int status = testing::runUtterance(mem, wav);  // a part of a word may match no path
  EXPECT_TRUE(status == eRecoEngineSuccess || status == kNoPath) << status;
  EXPECT_LT(mem.analysed, FramePass::kLag);
  EXPECT_EQ(GetFrameCount(mem), mem.analysed);
  CloseASR(mem);
}

TEST_F(SpokenRecordingTest, DigitalSilenceAroundAPhraseGivesWhatAQuietMicrophonesNoiseGives) {
  const fs::path grammar = compiledChoice("i like apples | this is my pencil | good morning | thank you very much");
  for (const std::string phrase : {"this is my pencil", "thank you very much"}) {
    const fs::path silent = spokenWord(phrase, 0.4, 0.4);
    const fs::path noisy = spokenWord(phrase, 0.4, 0.4, -60);
    ASSERT_FALSE(silent.empty() || noisy.empty()) << "espeak-ng or sox failed";
    SearchMemory inSilence, inNoise;
    const std::string heardInNoise = recognised(grammar, noisy, inNoise);
    EXPECT_EQ(heardInNoise, phrase);
    EXPECT_EQ(recognised(grammar, silent, inSilence), heardInNoise);
  }
}

TEST_F(SpokenRecordingTest, ModelSetsLeftBehindAreDroppedWithoutChangingTheResult) {
  const std::string sentence = "the children are playing football in the garden";
  const fs::path grammar = compiledChoice(sentence + " | the train leaves at seven o'clock");
  const fs::path wav = spokenWord(sentence, 0.4, 0.4);
  ASSERT_FALSE(wav.empty()) << "espeak-ng or sox failed";
  struct Run {
    std::string words;
    int dropped = 0;
  };
  auto search = [&](std::int16_t setBeam) {
    SearchMemory mem;
    EXPECT_EQ(OpenASR(grammar.string(), 80000, mem), eRecoEngineSuccess);
    mem.setBeam = setBeam;
    EXPECT_EQ(testing::runUtterance(mem, wav), eRecoEngineSuccess);
    const Run run{testing::recognisedWords(mem), mem.search.prunedSets()};
    CloseASR(mem);
    return run;
  };
  const Run everySet = search(0);
  const Run beamed = search(SearchMemory{}.setBeam);
  EXPECT_EQ(everySet.words, sentence);
  EXPECT_EQ(everySet.dropped, 0);
  EXPECT_GE(beamed.dropped, 1);
  EXPECT_EQ(beamed.words, everySet.words);  // the best path may come from another set
}

TEST_F(SpokenRecordingTest, MeansSettledWhenTheirDensityIsScoredAreThoseCompensatedInTheirFrame) {
  // The application's models score a density's components together and compensate a mean when its
  // density is first scored after the compensation scheduled it (a few means a frame before the
  // onset, the rest at it): every frame's search must be the one where each mean is settled in the
  // frame that scheduled it.
  const fs::path grammar = compiledChoice("pencil | window | teacher | yellow");
  const fs::path wav = spokenWord("window", 0.6, 0.4, -50);
  ASSERT_FALSE(wav.empty()) << "espeak-ng or sox failed";
  const testing::Samples samples = testing::readWaveSamples(wav);
  SearchMemory lazy, eager;
  for (SearchMemory* mem : {&lazy, &eager}) {
    ASSERT_EQ(OpenASR(grammar.string(), 80000, *mem), eRecoEngineSuccess);
    SetRecoJacRate(*mem, 3);
    OpenSearchEngine(*mem);
  }
  for (std::size_t at = 0; at + 160 <= samples.size(); at += 160) {
    ASSERT_EQ(CallSearchEngine(samples.data() + at, lazy, 0, 1), CallSearchEngine(samples.data() + at, eager, 0, 1));
    eager.jac.settleAll(eager.models);
    ASSERT_EQ(lazy.search.best(), eager.search.best()) << at / 160;
    ASSERT_EQ(lazy.search.normaliser(), eager.search.normaliser()) << at / 160;
  }
  ASSERT_NE(lazy.detector.SpeechDetected(), 0);
  EXPECT_GT(lazy.jac.dueCount(), 0);  // the means of densities never scored are still due
  lazy.jac.settleAll(lazy.models);
  EXPECT_EQ(lazy.models.means, eager.models.means);
  CloseASR(lazy);
  CloseASR(eager);
}

// A grammar of more sentences than the search has room for is told apart from a wrong reading: the first
// sentence read, against grammars the compiler accepts of ever more sentences, is recognised while the search
// holds the grammar and ends in its own return code once it does not, never in the filler text with 0.
TEST_F(SpokenRecordingTest, AGrammarTheSearchCannotHoldEndsInItsOwnCodeNotInAWrongReading) {
  enum class Expected { Recognised, OutOfRoom, Either };
  struct Case {
    int sentences;
    bool twelveWords;
    Expected expected;
  };
  const Case cases[] = {{40, true, Expected::Recognised}, {46, true, Expected::Either},
                        {70, true, Expected::Either},     {75, true, Expected::Either},
                        {100, true, Expected::OutOfRoom}, {50, false, Expected::Recognised},
                        {80, false, Expected::Either},    {100, false, Expected::OutOfRoom}};
  const std::string data = std::string(PARLORA_RESOURCES_DIR) + "/Data";
  for (const Case& c : cases) {
    const auto sentences = testsupport::manySentences(c.sentences, c.twelveWords);
    const std::string name = std::to_string(c.sentences) + (c.twelveWords ? " of twelve words" : " of three");
    const fs::path grammar = folder_ / ("grammar" + name);
    fs::create_directories(grammar);
    const std::string grammarText = testsupport::alternativesGrammar(sentences);
    ASSERT_EQ(CallFlex(data.c_str(), grammarText.c_str(), (grammar.string() + "/").c_str(), "Lang"), 0) << name;
    const fs::path wav = folder_ / ("first" + std::to_string(c.twelveWords) + ".wav");
    ASSERT_TRUE(fs::exists(wav) || testsupport::speakInto(sentences.front(), wav)) << "espeak-ng or sox failed";
    std::optional<std::string> text;
    std::int16_t confidence = 0;
    const int code = sound_detect(grammar.string() + "/", kApplicationMemorySize, wav.string(),
                                  (folder_ / "recosession.jac").string(), kApplicationTreeName, text, confidence)
                         .returnCode;
    std::string spoken = sentences.front();
    std::erase(spoken, ' ');
    const bool recognised = code == 0 && text == "_SIL" + spoken + "_SIL" && confidence == -200;
    const bool outOfRoom = code == kSearchOutOfRoom && text == kFailureText && confidence == kFailureConfidence;
    EXPECT_TRUE(recognised || outOfRoom) << name << ": " << code << " " << text.value_or("(none)");
    if (c.expected == Expected::Recognised) EXPECT_TRUE(recognised) << name;
    if (c.expected == Expected::OutOfRoom) EXPECT_TRUE(outOfRoom) << name;
  }
}

}  // namespace spoken_recording_test
}  // namespace asr
