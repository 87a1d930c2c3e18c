// The speech door's records: the compiler's four codes and what one recognition reports, on the real engines.
#include "engines/recogniser/asr/session/SoundDetect.h"
#include "platform/foundation/Log.h"
#include "speech/GrammarStatus.h"
#include "speech/GrammarText.h"
#include "speech/RealSpeechEngines.h"
#include "speech/Recognition.h"
#include "support/ManySentences.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace speechdoortest {

using speech::GrammarStatus;
using speech::Recognition;
using speech::RecognitionStatus;

// Captures the log's lines while it lives.
class CapturedLog {
public:
    // The sink keeps a pointer to this object and appends to lines from then on, so a test has to
    // create the capture before the call whose messages it wants.
    CapturedLog()
    {
        fnd::Log::setSink([this](fnd::Log::Level, std::string_view tag, std::string_view message) {
            lines.push_back(std::string(tag) + ": " + std::string(message));
        });
    }
    // The sink is taken away before lines is destroyed; a message logged later would otherwise
    // write into a dead vector.
    ~CapturedLog() { fnd::Log::setSink({}); }
    // A copy would not be the object the sink writes to, yet its destructor would still take the
    // sink away from the first one.
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    std::vector<std::string> lines;
};

TEST(SpeechDoorTest, TheRecognisersReportBecomesOneNamedStatus)
{
    struct Case {
        std::int32_t code;
        std::optional<std::string> text;
        RecognitionStatus status;
    };
    // The text counts before an ordinary code: 7 with words is still Recognised, while -1 without
    // text is CouldNotRun. The out-of-room code is the exception and wins over its text, which is
    // the same _FILL text that means SearchFailed under code 0.
    const Case cases[] = {
        {0, std::string("_SIL HELLO _SIL {-200 |3} <1>"), RecognitionStatus::Recognised},
        {0, std::string("_FILL {0 |0} <0>"), RecognitionStatus::SearchFailed},
        {0, std::nullopt, RecognitionStatus::NoWords},
        {-1, std::nullopt, RecognitionStatus::CouldNotRun},
        // Words read out stand when only releasing the recogniser failed afterwards.
        {7, std::string("HELLO"), RecognitionStatus::Recognised},
        // A search out of room for its grammar gives the failure text too, with a code of its own.
        {asr::kSearchOutOfRoom, std::string("_FILL {0 |0} <0>"), RecognitionStatus::OutOfRoom},
    };
    for (const Case& c : cases) {
        const Recognition r = Recognition::fromEngine(c.code, c.text, -400);
        EXPECT_EQ(r.status, c.status) << c.text.value_or("(none)");
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.confidence, -400);
        EXPECT_EQ(r.recognised(), c.status == RecognitionStatus::Recognised);
        // Judged is wider than recognised: SearchFailed and NoWords are verdicts on the recording,
        // whereas CouldNotRun and OutOfRoom say nothing about it.
        EXPECT_EQ(r.judged(), c.status != RecognitionStatus::CouldNotRun && c.status != RecognitionStatus::OutOfRoom);
        const std::string line = speech::describe(r);
        // The word "refused" has to appear in the description exactly when nothing was recognised,
        // and the code and confidence appear in both cases, for example "code 7, confidence -400".
        EXPECT_EQ(line.find("refused") != std::string::npos, !r.recognised()) << line;
        EXPECT_NE(line.find("code " + std::to_string(c.code) + ", confidence -400"), std::string::npos) << line;
    }
}

TEST(SpeechDoorTest, TheCompilersFourCodesAreNamed)
{
    const TempDir temp;
    const std::string data = PARLORA_RESOURCES_DIR + std::string("/Data");
    const std::filesystem::path out = temp.path() / "grammar";
    std::filesystem::create_directories(out);
    const std::string grammar = speech::choiceGrammar({"apple", "banana"});
    struct Case {
        const char* name;
        std::string dataFolder;
        std::string grammar;
        std::string outFolder;
        GrammarStatus status;
    };
    // Each failing row spoils one input and keeps the others whole, so the status can only come
    // from that input. The folder "missing" is never created, and "apple banana" has no start
    // rule.
    const Case cases[] = {
        {"whole", data, grammar, out.string() + "/", GrammarStatus::Compiled},
        {"no language data", (temp.path() / "none").string(), grammar, out.string() + "/",
         GrammarStatus::LanguageNotLoaded},
        {"no grammar", data, "apple banana", out.string() + "/", GrammarStatus::GrammarNotParsed},
        {"no folder to write", data, grammar, (temp.path() / "missing" / "").string(), GrammarStatus::NotWritten},
    };
    speech::RealSpeechEngines engines;
    for (const Case& c : cases) {
        const GrammarStatus status = engines.compileGrammar(c.dataFolder, c.grammar, c.outFolder, "Lang");
        EXPECT_EQ(status, c.status) << c.name << ": " << speech::describe(status);
    }
    // A code as odd as 42 must still give a status, and one that reports failure, not Compiled.
    EXPECT_EQ(speech::grammarStatusFromCode(42), GrammarStatus::NotWritten);
}

TEST(SpeechDoorTest, ARefusedRecognitionSaysWhyInTheLog)
{
    const TempDir temp;
    const CapturedLog log;
    speech::RealSpeechEngines engines;
    // Neither the grammar folder nor the recording exists in the fresh temporary folder, so the
    // recogniser cannot run. The result then has no text, a nonzero code and the confidence -3000.
    const Recognition r = engines.recognise((temp.path() / "no-grammar" / "").string(), 80000,
                                            (temp.path() / "none.wav").string(), (temp.path() / "r.jac").string(),
                                            "hlrtree.bin_nouse");
    EXPECT_EQ(r.status, RecognitionStatus::CouldNotRun);
    EXPECT_FALSE(r.text.has_value());
    EXPECT_EQ(r.confidence, -3000);
    EXPECT_NE(r.code, 0);
    // rfind with position 0 tests whether the line starts with the prefix; "speech: " in it is the
    // tag that CapturedLog puts before the message.
    const auto said = std::find_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.rfind("speech: recognition refused: ", 0) == 0 && line.find("could not be opened") != std::string::npos;
    });
    EXPECT_NE(said, log.lines.end()) << "the log does not say why the recording was refused";
}

// Through the door, a grammar larger than the search holds is a recognition that did not judge the recording,
// never a wrong reading: the first of many sentences, read, is recognised or out of room, by the grammar's size.
TEST(SpeechDoorTest, AGrammarTooLargeForTheSearchIsNotJudgedRatherThanReadWrong)
{
    // Either marks a size for which both outcomes pass; even there a wrong reading fails the test.
    enum class Expected { Recognised, OutOfRoom, Either };
    struct Case {
        int sentences;
        bool twelveWords;
        Expected expected;
    };
    const Case cases[] = {{40, true, Expected::Recognised},
                          {75, true, Expected::Either},
                          {100, true, Expected::OutOfRoom},
                          {100, false, Expected::OutOfRoom}};
    const TempDir temp;
    const std::string data = PARLORA_RESOURCES_DIR + std::string("/Data");
    speech::RealSpeechEngines engines;
    for (const Case& c : cases) {
        const auto sentences = testsupport::manySentences(c.sentences, c.twelveWords);
        const std::string name = std::to_string(c.sentences) + (c.twelveWords ? " long" : " short");
        // The empty last component makes the path end in a separator, as in "grammar 40 long/",
        // the same form of folder the other tests hand to the compiler.
        const std::filesystem::path grammar = temp.path() / ("grammar " + name) / "";
        std::filesystem::create_directories(grammar);
        // Even the grammars that are too large must compile, so that running out of room is seen
        // in the search and not here.
        ASSERT_EQ(engines.compileGrammar(data, speech::choiceGrammar(sentences), grammar.string(), "Lang"),
                  GrammarStatus::Compiled)
            << name;
        const std::filesystem::path wav = temp.path() / ("first " + name + ".wav");
        ASSERT_TRUE(testsupport::speakInto(sentences.front(), wav)) << "espeak-ng or sox failed";
        // The capture starts anew for each case, after compiling and speaking, so a message from
        // an earlier case cannot pass for this one's.
        const CapturedLog log;
        const Recognition r = engines.recogniseRecording(grammar.string(), wav.string(), temp.file("r.jac"));
        // The engine reports words without blanks, so the sentence is brought to that form first.
        // It is searched for inside the text because silence marks and scores may surround it.
        const std::string spoken = speech::recognisedForm(sentences.front());
        const bool recognised = r.recognised() && r.text->find(spoken) != std::string::npos;
        const bool outOfRoom = r.status == RecognitionStatus::OutOfRoom && !r.judged();
        // This is the rule under test: a text that counts as recognised but lacks the spoken
        // sentence makes both flags false and fails here, whatever the size.
        EXPECT_TRUE(recognised || outOfRoom) << name << ": " << speech::describe(r);
        if (c.expected == Expected::Recognised) EXPECT_TRUE(recognised) << name;
        if (c.expected == Expected::OutOfRoom) EXPECT_TRUE(outOfRoom) << name;
        if (outOfRoom)
            EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
                return line.find("ran out of room") != std::string::npos;
            })) << name << ": the log does not say why";
    }
}

}  // namespace speechdoortest
