/*
 * Runs the attempt scorer against real files and scripted engines, and checks the outcome, the
 * files left behind and the arguments each engine was given. An attempt passes through file
 * checks, assessment and an off-script check made of a grammar compilation and a recognition; the
 * tests stop it at each of these stages in turn. The fixture keeps the result, the recording paths
 * and the engines' call lists between attempts, so tests that loop over cases restore or clear
 * what the previous case changed. The count of refusals in a row is passed in and read back from
 * the outcome.
 */
#include "support/ScriptedSpeechEngines.h"

#include "core/DataSource.h"
#include "core/Result.h"
#include "core/Sentence.h"
#include "core/StoragePaths.h"
#include "core/support/AppEnvironment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/Mp3Info.h"
#include "platform/media/PcmAudio.h"
#include "platform/media/WavFile.h"
#include "practice/AttemptScorer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>

namespace attempt_scorer_test {

namespace fs = std::filesystem;
using Engines = ScriptedSpeechEngines;
using practice::AttemptScorer;

// Gives an empty string when the file cannot be opened, so a comparison of two reads proves
// something only if one side is known to have content.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content. The stream is a temporary and closes at the end of the statement,
// so the bytes can be read back at once.
void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// One second of a 440 Hz tone at 8000 Hz.
media::PcmAudio tone()
{
    media::PcmAudio audio;
    // 8000 samples of two bytes make 16000 bytes of sound, well above the 1999 bytes at which a
    // recording is refused below. The peak of 8000 stays inside the 16-bit range.
    for (int i = 0; i < 8000; ++i)
        audio.samples.push_back(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 8000.0)));
    return audio;
}

// A sentence with its reference and model files, a recording, and a scorer on scripted engines.
class AttemptScorerTest : public ::testing::Test {
protected:
    // Leaves everything in place for an attempt that succeeds, so a test only has to spoil what it
    // is about. The book, lesson and sentence numbers set here return in the recordings folder and
    // in the lookup of the stored result.
    AttemptScorerTest()
    {
        sentence->bookIndexID = 4;
        sentence->lessonId = 896;
        sentence->sentenceIndexID = 2;
        sentence->contentString = "Hello!";
        media::WavFile::write(referencePath(), tone());
        writeFile(modelPath(), std::string(100, 'm'));
        media::WavFile::write(recordingPath(), tone());
    }
    // The body runs before the members are destroyed, so the shared data source is released while
    // the environment still exists.
    ~AttemptScorerTest() override { DataSource::releaseInstance(); }

    std::string referencePath() const { return *EVGetPathWithType(EVPathTypeSentenceWav, sentence); }
    std::string modelPath() const { return *EVGetPathWithType(EVPathTypeSentenceModel, sentence); }
    std::string recordingPath(const char* name = "NrecordedFile.wav") const
    {
        return (fnd::StorageFolders::tmp() / name).string();
    }
    // The lesson's round recordings.
    static fs::path folder() { return AttemptScorer::recordingsFolder(4, 896); }
    std::string feedbackPath() const { return *EVGetPathWithType(EVPathTypeFeedbackWav); }
    static std::string resource(const char* name) { return readFile(fs::path(PARLORA_RESOURCES_DIR) / name); }

    // Builds a new scorer for each attempt, so whatever carries over between attempts sits in the
    // fixture or on disk, not in the scorer. The 1 passed here and the sentence's index 2 form the
    // name 1-2.mp3 that the tests look for.
    practice::AttemptOutcome score(std::int64_t strictDegree = 0, std::int64_t refuseCount = 0,
                                   const char* recording = "NrecordedFile.wav")
    {
        AttemptScorer scorer(engines, {strictDegree, 75, false});
        return scorer.getResult({sentence, 1, recordingPath(recording), refuseCount, folder().string()}, result,
                                recordings);
    }

    // Declared first so that it is constructed before the other members and destroyed after them.
    AppEnvironment env;
    std::shared_ptr<Sentence> sentence = std::make_shared<Sentence>();
    std::shared_ptr<Engines> engines = std::make_shared<Engines>();
    Result result;
    AttemptScorer::RecordingPaths recordings;
};

TEST_F(AttemptScorerTest, ScoredAttemptIsEncodedScoredCheckedAndStored)
{
    const auto outcome = score();
    ASSERT_FALSE(outcome.alert);
    ASSERT_TRUE(outcome.stored);
    // The result is looked up by the sentence's index, which shows that the attempt was filed in
    // the caller's result and not just returned.
    EXPECT_EQ(result.sentenceResultWithSentenceIndexID(2), outcome.stored);
    EXPECT_EQ(outcome.scoreText, "90");

    const std::string mp3 = (folder() / "1-2.mp3").string();
    EXPECT_EQ(recordings, (AttemptScorer::RecordingPaths{{"1-2.mp3", mp3}}));
    const auto seconds = media::Mp3Info::durationOfFile(mp3);
    ASSERT_TRUE(seconds);
    EXPECT_NEAR(*seconds, 1.0, 0.2) << "the whole recording is encoded";

    ASSERT_EQ(engines->assessCalls.size(), 1u);
    const auto& assess = engines->assessCalls.front();
    EXPECT_EQ(assess[0], referencePath());
    EXPECT_EQ(assess[1], recordingPath());
    EXPECT_EQ(assess[2], std::string(100, 'm'));
    // Joining paths adds no separator at the end, so the slash the engine is given has to be
    // appended to the expected text.
    EXPECT_EQ(assess[3], (fnd::StorageFolders::resourceRoot() / "wavpath").string() + "/");

    const std::string grammarFolder = (fnd::StorageFolders::tmp() / "Data" / "Gram8dir2").string() + "/";
    ASSERT_EQ(engines->compileCalls.size(), 1u);
    // The sentence "Hello!" enters the grammar without its exclamation mark, beside the filler
    // _FILL as the only alternative. The text is compared exactly, including the two spaces before
    // the word.
    EXPECT_EQ(engines->compileCalls.front(),
              (std::vector<std::string>{(fnd::StorageFolders::resourceRoot() / "Data").string(),
                                        "start(_S). _S --->  Hello | _FILL.", grammarFolder, "Lang"}));
    EXPECT_TRUE(fs::is_directory(grammarFolder));
    ASSERT_EQ(engines->recogniseCalls.size(), 1u);
    // The recogniser must be given the same folder the grammar was compiled into, otherwise it
    // would not use this sentence's grammar.
    EXPECT_EQ(engines->recogniseCalls.front(),
              (std::vector<std::string>{grammarFolder, "80000", recordingPath(),
                                        (fnd::StorageFolders::tmp() / "recosession.jac").string(), "hlrtree.bin_nouse"}));
}

TEST_F(AttemptScorerTest, MissingOrShortFilesAlertAndStoreNothing)
{
    struct Case {
        const char* name;
        std::string file;
        std::optional<std::size_t> size;  // nothing: the file is missing
        const char* message;
    };
    const char* noRecording = "找不到录音文件！请检查手机的录音功能是否正常！";
    const Case cases[] = {
        {"no model", modelPath(), std::nullopt, "找不到modc文件！"},
        {"model of 19 bytes", modelPath(), 19, "找不到modc文件！"},
        {"no recording", recordingPath(), std::nullopt, noRecording},
        {"recording of 1999 bytes", recordingPath(), 1999, noRecording},
        {"no reference", referencePath(), std::nullopt, "找不到标准音文件！"},
        {"reference of 1999 bytes", referencePath(), 1999, "找不到标准音文件！"},
    };
    for (const Case& c : cases) {
        // All three files are made good again before one is spoiled. Otherwise the model removed
        // by the first case would still be missing in the later ones and its message would hide
        // theirs.
        media::WavFile::write(referencePath(), tone());
        writeFile(modelPath(), std::string(100, 'm'));
        media::WavFile::write(recordingPath(), tone());
        if (c.size)
            writeFile(c.file, std::string(*c.size, 'x'));
        else
            fs::remove(c.file);
        const auto outcome = score(0, 3);
        ASSERT_TRUE(outcome.alert) << c.name;
        EXPECT_EQ(outcome.alert->title, "错误");
        EXPECT_EQ(outcome.alert->message, c.message) << c.name;
        EXPECT_EQ(outcome.alert->button, "确定");
        EXPECT_FALSE(outcome.stored) << c.name;
        // An alert neither adds to the refusals in a row nor ends them: the 3 passed in comes back
        // as 3.
        EXPECT_EQ(outcome.refuseCount, 3) << c.name;
        EXPECT_TRUE(result.sentenceResults().empty()) << c.name;
        EXPECT_TRUE(engines->assessCalls.empty()) << c.name;
        EXPECT_TRUE(recordings.empty()) << c.name << ": a refused attempt writes no MP3";
    }
}

TEST_F(AttemptScorerTest, RefusedAttemptLeavesTheEarlierScoredAttemptsMp3)
{
    ASSERT_FALSE(score().alert);
    const std::string mp3 = recordings.at("1-2.mp3");
    const std::string scored = readFile(mp3);
    ASSERT_FALSE(scored.empty());
    struct Case {
        const char* name;
        // Runs after the new recording is written, so it can damage that file or change the
        // engine's answer. The case that changes the answer comes last because nothing sets it
        // back.
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"recording too short", [&] { writeFile(recordingPath(), std::string(1999, 'x')); }},
        {"no recording", [&] { fs::remove(recordingPath()); }},
        {"unusable recording", [&] { engines->assessment = Engines::record(-56, 0, {}); }},
    };
    for (const Case& c : cases) {
        media::PcmAudio other;  // a reading unlike the scored one
        // 16000 samples at a constant 500 last twice as long as the tone, so an MP3 encoded from
        // them would not match the saved bytes.
        other.samples.assign(16000, 500);
        media::WavFile::write(recordingPath(), other);
        c.spoil();
        ASSERT_TRUE(score().alert) << c.name;
        EXPECT_EQ(readFile(mp3), scored) << c.name;
        EXPECT_EQ(recordings.at("1-2.mp3"), mp3) << c.name;
    }
}

TEST_F(AttemptScorerTest, UnusableRecordingAlertsAndOtherBadInputIsKeptAsSilence)
{
    // Three negative codes take three paths: -56 alerts, stores nothing and skips the off-script
    // check; -5 is stored and leaves the recording alone; -6 is stored too, but with silence in
    // place of the recording.
    engines->assessment = Engines::record(-56, 0, {});
    const auto unusable = score();
    ASSERT_TRUE(unusable.alert);
    EXPECT_EQ(unusable.alert->message,
              "录音失败!请您在系统设置的'隐私-麦克风'设置中开启Parlora对麦克风的使用权限");
    EXPECT_FALSE(unusable.stored);
    EXPECT_TRUE(engines->compileCalls.empty());

    // Read before the -5 attempt, so that the file can be compared with what it held beforehand.
    const std::string pupil = readFile(recordingPath());
    engines->assessment = Engines::record(-5, 30, {{{"he", 30}, {"llo", 30}}});
    const auto internal = score();
    EXPECT_TRUE(internal.stored);
    EXPECT_EQ(readFile(recordingPath()), pupil) << "-5 keeps the pupil's recording";

    engines->assessment = Engines::record(-6, 30, {{{"he", 30}, {"llo", 30}}});
    const auto bad = score();
    EXPECT_FALSE(bad.alert);
    ASSERT_TRUE(bad.stored);
    EXPECT_FALSE(bad.stored->isReturnCodePositive);
    EXPECT_EQ(readFile(recordingPath()), resource("wavpath/blank.wav")) << "-6 replaces it by silence";
    // One call comes from the -5 attempt and one from the -6 attempt; the -56 attempt ended before
    // the recogniser.
    EXPECT_EQ(engines->recogniseCalls.size(), 2u) << "the off-script check runs on the silence";
}

TEST_F(AttemptScorerTest, FillerOrNoTextRefusesAndRefusalsCountInARow)
{
    struct Case {
        // Nothing means the recogniser returned no text, which refuses just as the filler does.
        // The filler refuses even next to the expected word, as "Hello _FILL" shows.
        std::optional<std::string> recognised;
        bool refused;
    };
    std::int64_t count = 0;
    std::vector<std::int64_t> counts;
    for (const Case& c : {Case{"_FILL {0 |0} <0>", true}, Case{std::nullopt, true}, Case{"Hello _FILL", true},
                          Case{"_FILL", true}, Case{"Hello", false}, Case{std::nullopt, true}}) {
        // Removed before each attempt so that a refusal sound found afterwards must have been
        // written by this attempt and not by an earlier one.
        fs::remove(feedbackPath());
        engines->recognised = c.recognised;
        const auto outcome = score(0, count);
        // Each attempt's count is fed into the next, as a caller would do: 0 grows to 1, 2, 3 and
        // 4, the accepted "Hello" brings it back to 0, and the last refusal makes it 1.
        count = outcome.refuseCount;
        counts.push_back(count);
        EXPECT_EQ(outcome.refused, c.refused) << c.recognised.value_or("(none)");
        ASSERT_TRUE(outcome.stored);
        if (c.refused) {
            // Unlike an alert, a refusal is still stored, with a score of 0 and a return code of
            // -1 in place of the engine's 90 and 0.
            EXPECT_EQ(outcome.returnCode, -1);
            EXPECT_EQ(outcome.stored->currentScore, 0);
            EXPECT_FALSE(outcome.stored->isReturnCodePositive);
            EXPECT_EQ(readFile(feedbackPath()), resource("wavpath/refuse.wav"));
        } else {
            EXPECT_EQ(outcome.returnCode, 0);
            EXPECT_EQ(outcome.stored->currentScore, 90);
        }
    }
    // The fourth refusal in a row reports 4; an accepted attempt resets the count.
    EXPECT_EQ(counts, (std::vector<std::int64_t>{1, 2, 3, 4, 0, 1}));
}

TEST_F(AttemptScorerTest, RecogniserIsSparedByStrictnessAndPerfectScores)
{
    struct Case {
        const char* name;
        std::int64_t strictDegree;
        assess::AResult record;
        bool checked;
    };
    // At degree 2 even a 40 goes unchecked. At degree 0 a 100 is spared only with code 0, since
    // the same score with code 1 is checked, and a 99 at degree 1 is checked as well.
    const Case cases[] = {
        {"encouraging", 2, Engines::record(0, 40, {{{"he", 40}}}), false},
        {"perfect score", 0, Engines::record(0, 100, {{{"he", 100}}}), false},
        {"perfect score with a warning", 0, Engines::record(1, 100, {{{"he", 100}}}), true},
        {"medium", 1, Engines::record(0, 99, {{{"he", 99}}}), true},
    };
    for (const Case& c : cases) {
        // The engines add to their call lists over the whole test, so they are emptied for the
        // counts to concern this case alone.
        engines->recogniseCalls.clear();
        engines->compileCalls.clear();
        engines->recognised = std::nullopt;  // would refuse if asked
        engines->assessment = c.record;
        const auto outcome = score(c.strictDegree, 2);
        EXPECT_EQ(engines->recogniseCalls.size(), c.checked ? 1u : 0u) << c.name;
        EXPECT_EQ(engines->compileCalls.size(), c.checked ? 1u : 0u) << c.name;
        // Starting from 2, a check that hears nothing refuses and gives 3, while an attempt
        // accepted without a check gives 0. The count therefore confirms what the call lists say.
        EXPECT_EQ(outcome.refuseCount, c.checked ? 3 : 0) << c.name;
    }
}

TEST_F(AttemptScorerTest, GrammarThatDoesNotCompileRefusesNothing)
{
    // With no usable grammar the recogniser is not run at all, so its missing text cannot refuse.
    // The attempt counts as accepted, which takes the 3 refusals back to 0.
    engines->compileStatus = 2;
    engines->recognised = std::nullopt;
    const auto outcome = score(0, 3);
    EXPECT_FALSE(outcome.refused);
    EXPECT_EQ(outcome.refuseCount, 0);
    EXPECT_TRUE(engines->recogniseCalls.empty());
}

// A recogniser that could not judge the recording (its search out of room for the sentence, or unable to run)
// says nothing of what was read: the attempt keeps its score and the refusals in a row end, as when the grammar
// does not compile; why is logged.
TEST_F(AttemptScorerTest, ARecogniserThatCouldNotJudgeTheRecordingRefusesNothing)
{
    struct Case {
        const char* name;
        std::int32_t code;
        std::optional<std::string> recognised;
    };
    // Both answers would look like a failed reading if only the text were considered: one holds a
    // failure text, the other nothing, which refuses when the recogniser did run. The code has to
    // be looked at before the text.
    const Case cases[] = {{"search out of room", asr::kSearchOutOfRoom, std::string(asr::kFailureText)},
                          {"could not run", -1, std::nullopt}};
    for (const Case& c : cases) {
        std::vector<std::string> logged;
        fnd::Log::setSink([&](fnd::Log::Level, std::string_view, std::string_view message) {
            logged.emplace_back(message);
        });
        engines->recogniseCode = c.code;
        engines->recognised = c.recognised;
        const auto outcome = score(0, 3);
        // The sink holds a reference to this iteration's list, so it is taken out before the list
        // goes out of scope; a later log message would otherwise write to a destroyed vector.
        fnd::Log::setSink({});
        EXPECT_EQ(engines->recogniseCalls.size(), 1u) << c.name;
        engines->recogniseCalls.clear();
        EXPECT_FALSE(outcome.refused) << c.name;
        EXPECT_EQ(outcome.refuseCount, 0) << c.name;
        EXPECT_EQ(outcome.returnCode, 0) << c.name;
        ASSERT_TRUE(outcome.stored) << c.name;
        EXPECT_EQ(outcome.stored->currentScore, 90) << c.name;
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
            // Searching backwards from position 0 can match only at the start, so this tests the
            // beginning of the line and leaves the rest of the message open.
            return line.rfind("the off-script check could not judge the attempt", 0) == 0;
        })) << c.name;
    }
}

TEST_F(AttemptScorerTest, RecogniserReadsTheRecordingUnderTheNameOfTheStrictness)
{
    struct Case {
        std::int64_t strictDegree;
        const char* recording;
        const char* heard;
    };
    // Degree 1 goes with the name starting with A and degree 0 with the one starting with N. The
    // first two cases already have the right name; in the last two the recogniser must find the
    // same bytes under the other name.
    for (const Case& c : {Case{1, "ArecordedFile.wav", "ArecordedFile.wav"}, Case{0, "NrecordedFile.wav", "NrecordedFile.wav"},
                          Case{0, "recordedFile.wav", "NrecordedFile.wav"}, Case{1, "NrecordedFile.wav", "ArecordedFile.wav"}}) {
        engines->recogniseCalls.clear();
        // The removal must come before the write, because in the first two cases both names are
        // the same file. In the others it ensures that a file under the heard name was made by
        // this attempt.
        fs::remove(recordingPath(c.heard));
        media::WavFile::write(recordingPath(c.recording), tone());
        // Planted as a leftover of an earlier session, so that its absence after scoring shows it
        // was deleted.
        writeFile(recordingPath("recosession.jac"), "adapted");
        score(c.strictDegree, 0, c.recording);
        ASSERT_EQ(engines->recogniseCalls.size(), 1u);
        EXPECT_EQ(engines->recogniseCalls.front()[2], recordingPath(c.heard)) << c.recording;
        EXPECT_EQ(readFile(recordingPath(c.heard)), readFile(recordingPath(c.recording)));
        EXPECT_FALSE(fs::exists(recordingPath("recosession.jac"))) << "the channel adaptation starts afresh";
    }
}

}  // namespace attempt_scorer_test
