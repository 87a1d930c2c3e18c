// The scorer on the application's engines with a demo lesson.
#include "core/DataSource.h"
#include "core/Result.h"
#include "core/Sentence.h"
#include "core/StoragePaths.h"
#include "core/support/AppEnvironment.h"
#include "engines/assessment/files/WaveFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StorageFolders.h"
#include "practice/AttemptScorer.h"
#include "speech/RealSpeechEngines.h"
#include "speechfixture/SpeechFixture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <random>

namespace real_engines_test {

namespace fs = std::filesystem;
using practice::AttemptScorer;

// The application's engines, counting the recogniser's runs.
class CountingEngines : public speech::RealSpeechEngines {
public:
    // Counts the run before handing the arguments unchanged to the real recogniser, then keeps a
    // copy of the text it returned for the failure messages.
    speech::Recognition recognise(const std::string& grammarFolder, std::int32_t memorySize,
                                  const std::string& audioPath, const std::string& jacPath,
                                  const std::string& treePath) override
    {
        ++recognitions;
        speech::Recognition recognition =
            RealSpeechEngines::recognise(grammarFolder, memorySize, audioPath, jacPath, treePath);
        heard = recognition.text;
        return recognition;
    }
    int recognitions = 0;
    // Empty until the recogniser has run, which the failure messages print as "(nothing)".
    std::optional<std::string> heard;
};

// Sentence 2 of the first demo lesson, its files taken from the lesson package.
class RealEnginesTest : public ::testing::Test {
protected:
    RealEnginesTest()
    {
        // The ids are filled in before path() is called below, since the path lookup is given this
        // sentence.
        sentence->bookIndexID = 9001;
        sentence->lessonId = 896;
        sentence->sentenceIndexID = 2;
        sentence->contentString = "Hello, my name is Tom.";
        const std::string package = std::string(PARLORA_DEMO_DIR) + "/webcall/downloadEncryptedById/896.bin";
        // The outcome is kept in a flag because gtest's ASSERT macros cannot be used in a
        // constructor; the tests assert it as their first step.
        filesReady = sentence->ensureFiles(package, path(EVPathTypeSentenceMP3), path(EVPathTypeSentenceWav),
                                           path(EVPathTypeSentenceModel));
    }
    // Drops the shared data source so that the next test does not start with this one's state.
    ~RealEnginesTest() override { DataSource::releaseInstance(); }

    // Dereferences the lookup directly, so it may be called only for a kind that has a path for
    // this sentence.
    std::string path(int kind) const { return *EVGetPathWithType(kind, sentence); }
    // A test writes its wave file here before it calls score(), which passes the same path to the
    // scorer.
    std::string recording() const { return (fnd::StorageFolders::tmp() / "NrecordedFile.wav").string(); }

    practice::AttemptOutcome score()
    {
        // The scorer is built anew on each call, while the engines, result and recordings belong
        // to the fixture, so a test can look at them after scoring.
        const AttemptScorer scorer(engines, {0, 75, false});
        return scorer.getResult({sentence, 1, recording(), 0, AttemptScorer::recordingsFolder(9001, 896).string()},
                                result, recordings);
    }

    // Declared first, so it is built before the other members and destroyed after them.
    AppEnvironment env;
    std::shared_ptr<Sentence> sentence = std::make_shared<Sentence>();
    bool filesReady = false;
    std::shared_ptr<CountingEngines> engines = std::make_shared<CountingEngines>();
    Result result;
    AttemptScorer::RecordingPaths recordings;
};

TEST_F(RealEnginesTest, SentenceInAnotherVoiceIsScoredAndColoured)
{
    ASSERT_TRUE(filesReady);
    const auto pupil = speechfixture::SpeechFixture::speak(sentence->contentString, "en-us+f3");
    ASSERT_TRUE(assess::WaveFile::SaveWaveFile(recording(), pupil.audio));
    const auto outcome = score();
    ASSERT_FALSE(outcome.alert) << outcome.alert->message;
    ASSERT_TRUE(outcome.stored);
    EXPECT_GE(outcome.returnCode, 0) << "heard: " << engines->heard.value_or("(nothing)");
    EXPECT_FALSE(outcome.refused);
    // "Hello, my name is Tom." has five words but six syllables, as "Hello" has two; hence exactly
    // 5 here and more than 5 below.
    EXPECT_EQ(outcome.stored->numberOfWord, 5);
    EXPECT_GT(outcome.stored->numberOfSyllable, 5);
    const auto& display = outcome.stored->sentenceDisplay;
    EXPECT_EQ(display.text().substr(0, 1), "H");
    EXPECT_TRUE(display.colorAt(0)) << "the first syllable is coloured";
    EXPECT_NE(display.text(), sentence->contentString) << "the weak syllables show their bands";
    // The key joins the 1 passed in score() and the sentence's index 2; at() throws if the scorer
    // listed no such recording.
    EXPECT_TRUE(fs::file_size(recordings.at("1-2.mp3")) > 0);
    // At a full score of 100 the number of recogniser runs is left unchecked.
    if (outcome.sentenceScore < 100) {
        EXPECT_EQ(engines->recognitions, 1) << "the off-script check ran";
    }
}

TEST_F(RealEnginesTest, WhiteNoiseIsRefusedByTheRecogniser)
{
    ASSERT_TRUE(filesReady);
    // The engines' console lines go to the debug log, not to standard output.
    std::vector<std::string> debugLines;
    // The log's level and sink are shared by the whole process, so the old level is remembered and
    // put back after scoring.
    const auto previousLevel = fnd::Log::level();
    fnd::Log::setLevel(fnd::Log::Level::Debug);
    fnd::Log::setSink([&](fnd::Log::Level at, std::string_view tag, std::string_view message) {
        if (at == fnd::Log::Level::Debug && tag == "engine") debugLines.emplace_back(message);
    });
    testing::internal::CaptureStdout();
    assess::SamplePool noise;
    // A fixed seed repeats the same noise from run to run with a given standard library, so the
    // verdict does not vary by chance.
    std::mt19937 random(20);
    std::normal_distribution<double> level(0, 3000);
    // Makes 16,000 samples. The clamp keeps a rare extreme value within the 16-bit range before
    // the cast; with a deviation of 3000 the limit of 32000 is more than ten deviations out.
    for (int i = 0; i < 8000 * 2; ++i)
        noise.samples.push_back(static_cast<std::int16_t>(std::clamp(level(random), -32000.0, 32000.0)));
    ASSERT_TRUE(assess::WaveFile::SaveWaveFile(recording(), noise));
    const auto outcome = score();
    const std::string printed = testing::internal::GetCapturedStdout();
    // The sink holds a reference to the local debugLines, so it is removed ahead of the checks
    // below, where a failing ASSERT leaves the test at once.
    fnd::Log::setSink({});
    fnd::Log::setLevel(previousLevel);
    EXPECT_EQ(printed, "");
    // The prefix is matched letter for letter as the engine prints it, its spelling included.
    EXPECT_TRUE(std::any_of(debugLines.begin(), debugLines.end(), [](const std::string& line) {
        return line.starts_with("total meomry search in byte");
    })) << debugLines.size();
    ASSERT_FALSE(outcome.alert) << outcome.alert->message;
    // The refusal comes from the recogniser having listened once, not from a step that gave up
    // before it.
    EXPECT_EQ(engines->recognitions, 1);
    EXPECT_TRUE(outcome.refused) << "heard: " << engines->heard.value_or("(nothing)");
    EXPECT_EQ(outcome.returnCode, -1);
    EXPECT_EQ(outcome.refuseCount, 1);
}

}  // namespace real_engines_test
