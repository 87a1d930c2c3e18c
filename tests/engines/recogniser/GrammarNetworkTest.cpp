/*
 * Checks how a grammar text becomes a word graph and then a network of phone symbols, and what is
 * written to disk from it. The fixture writes a tiny language into a temporary folder and loads it
 * into one CRecoFlex; a test then parses a grammar and reads the results back from that object.
 * Loading must come before parsing, and the results compared are those of the latest parse. The
 * graph is compared as text, the symbols through their successor, start and stop lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "CompilerFixture.h"
#include "engines/recogniser/compiler/CRecoFlex.h"
#include "engines/recogniser/compiler/OutputGrammar.h"

using namespace compiler_test;

namespace grammar_network_test {

class GrammarNetworkTest : public ::testing::Test {
 protected:
  // SetUp loads the default models; a test that calls this again writes to the same folder and
  // reloads the same flex_. A failed ASSERT here returns from load only: after SetUp the test body
  // is skipped, but a test calling load itself carries on.
  void load(const ModelOptions& options = {}) {
    LanguageWriter language = tinyLanguage();
    writeLanguage(folder_.path(), language, tinyModels(language.phones.size(), options));
    ASSERT_EQ(flex_.LoadLanguage(folder_.path().string(), "Lang", "Dict", "Models", 1, 0), 0);
  }
  void SetUp() override { load(); }

  // States in order: "index[F]: word->state ..." following each state's transition list.
  std::string network() const {
    const auto& g = flex_.graph();
    std::ostringstream out;
    for (size_t s = 0; s < g.states().size(); ++s) {
      out << (s ? " | " : "") << s << (g.states()[s].final ? "F" : "") << ":";
      // Transitions form a linked list of numbers counted from 1, with 0 as its end. Targets also
      // count from 1 and words from 2, so a transition with word 2 and target 2 prints the first
      // word and "->1".
      for (int32_t t = g.states()[s].firstTransition; t; t = g.transitions()[t - 1].next) {
        const auto& tr = g.transitions()[t - 1];
        out << " " << g.words()[tr.word - 2] << "->" << tr.to - 1;
      }
    }
    return out.str();
  }
  std::string phonesOf(const std::string& word) const {
    const auto& words = flex_.words();
    auto it = std::find(words.begin(), words.end(), word);
    if (it == words.end()) return "missing";
    // Words and pronunciations are parallel lists, so the word's index finds its phones.
    return flex_.dictionary().PronToString(flex_.pronunciations()[it - words.begin()]);
  }
  int32_t phoneOfSymbol(int32_t symbol) const {
    // A symbol has no phone of its own; it points to a model entry that does. Silence is entry 0,
    // whose phone is 255.
    return flex_.hmms()[flex_.symbols()[symbol].hmm].phone;
  }
  int32_t phone(const std::string& name) const {
    const auto phones = tinyLanguage().phones;
    // An unknown name gives the number of phones, the same value that tree mode uses for the word
    // boundary, so a misspelt name may not stand out.
    return static_cast<int32_t>(std::find(phones.begin(), phones.end(), name) - phones.begin());
  }

  // Declared before flex_, so the folder is destroyed after the object that loaded from it.
  TempFolder folder_;
  CRecoFlex flex_;
};

// The name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
struct NetworkCase {
  const char* name;
  const char* grammar;
  const char* network;
};

class GrammarShapeTest : public GrammarNetworkTest, public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(GrammarShapeTest, BuildsStatesAndTransitions) {
  // After the grammar come the most pronunciations a word may have, whether the prediction counts
  // as one, and the silence mode: 0 for none, 1 for the end state too, 2 only for states with
  // words.
  ASSERT_EQ(flex_.ParseGrammar(GetParam().grammar, 2, 0, 1), 0);
  EXPECT_EQ(network(), GetParam().network);
}

// State 0 is the start, 1 the common end, and states in between count from 2. List order matters:
// a later alternative comes first, so "hello | held" gives held before hello. An optional last
// word makes the state before it final as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrammarShapeTest,
    ::testing::Values(
        NetworkCase{"ApplicationForm", "start(_S). _S --->  hello world | _FILL.",
                    "0: _FILL->1 hello->2 | 1F: | 2: world->1"},
        NetworkCase{"OptionalAtTheEndMakesItsStateFinal", "start(_S). _S ---> hello [world].",
                    "0: hello->2 | 1F: | 2F: world->1"},
        NetworkCase{"OptionalAtTheStart", "start(_S). _S ---> [hello] world.",
                    "0: hello->2 world->1 | 1F: | 2: world->1"},
        NetworkCase{"WordTwiceOnTwoArcs", "start(_S). _S ---> hello hello.",
                    "0: hello->2 | 1F: | 2: hello->1"},
        NetworkCase{"GroupedAlternatives", "start(_S). _S ---> (hello | held) world.",
                    "0: held->2 hello->2 | 1F: | 2: world->1"},
        NetworkCase{"RulesExpandedThroughAChain",
                    "start(_S). _S ---> _A world. _A ---> _B. _B ---> hello | held.",
                    "0: held->2 hello->2 | 1F: | 2: world->1"},
        NetworkCase{"RuleUsedTwice", "start(_S). _S ---> _A _A. _A ---> hello.",
                    "0: hello->2 | 1F: | 2: hello->1"},
        NetworkCase{"WordWithTwoEntriesGetsAPlusOneWord", "start(_S). _S ---> bed | hello.",
                    "0: hello->1 bed->1 bed+1->1 | 1F:"},
        NetworkCase{"StartClauseAlone", "start(_S).", "0F: | 1F:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GrammarNetworkTest, ApplicationFormListsWordsAndStartsWithFillerWordAndSilence) {
  ASSERT_EQ(flex_.ParseGrammar("start(_S). _S --->  hello world | _FILL.", 2, 0, 1), 0);
  EXPECT_EQ(flex_.words(), (std::vector<std::string>{"_SIL", "hello", "world", "_FILL"}));
  const auto& start = flex_.startList();
  ASSERT_EQ(start.size(), 3u);
  EXPECT_EQ(phoneOfSymbol(start[0]), phone("fil"));
  EXPECT_EQ(phoneOfSymbol(start[1]), phone("h"));
  EXPECT_EQ(flex_.symbols()[start[2]].hmm, 0);
  EXPECT_EQ(flex_.symbols()[start[2]].successors, (std::vector<int32_t>{start[0], start[1], start[2]}));
  // The sentence may end after the end state's silence, "_FILL" and "world".
  std::vector<int32_t> lastPhones;
  for (int32_t s : flex_.stopList()) lastPhones.push_back(phoneOfSymbol(s));
  EXPECT_EQ(lastPhones, (std::vector<int32_t>{255, phone("fil"), phone("d")}));
  // hello's phones chain to its last, which leads to the middle state's entries.
  int32_t symbol = start[1];
  std::string chain;
  // Only a word's last phone carries the word's index, here 1 because "_SIL" takes 0; the phones
  // before it hold kNoWord.
  while (flex_.symbols()[symbol].word == CRecoFlex::kNoWord) {
    chain += flex_.dictionary().PronToString({static_cast<uint8_t>(phoneOfSymbol(symbol))}) + " ";
    symbol = flex_.symbols()[symbol].successors.at(0);
  }
  EXPECT_EQ(chain, "h e l ");
  EXPECT_EQ(flex_.symbols()[symbol].word, 1);
  ASSERT_EQ(flex_.symbols()[symbol].successors.size(), 2u);  // "world" and the middle silence
  EXPECT_EQ(phoneOfSymbol(flex_.symbols()[symbol].successors[0]), phone("w"));
}

TEST_F(GrammarNetworkTest, StartClauseAloneYieldsOnlyARepeatableSilence) {
  ASSERT_EQ(flex_.ParseGrammar("start(_S).", 2, 0, 1), 0);
  ASSERT_EQ(flex_.symbols().size(), 1u);
  EXPECT_EQ(flex_.symbols()[0].successors, std::vector<int32_t>{0});
  EXPECT_EQ(flex_.startList(), std::vector<int32_t>{0});
  EXPECT_EQ(flex_.stopList(), std::vector<int32_t>{0});
}

TEST_F(GrammarNetworkTest, SilenceOnlyAtStatesWithWordsWhenAsked) {
  ASSERT_EQ(flex_.ParseGrammar("start(_S). _S ---> hello.", 2, 0, 2), 0);
  // the end state has no words, so only the start state gets a silence
  int silences = 0;
  for (const auto& s : flex_.symbols()) silences += s.hmm == 0;
  EXPECT_EQ(silences, 1);
  // Without silences "_SIL" leaves the word list too, yet model entry 0 stays reserved and no
  // symbol uses it.
  ASSERT_EQ(flex_.ParseGrammar("start(_S). _S ---> hello.", 2, 0, 0), 0);
  EXPECT_EQ(flex_.words(), std::vector<std::string>{"hello"});
  for (const auto& s : flex_.symbols()) EXPECT_NE(s.hmm, 0);
}

TEST_F(GrammarNetworkTest, MultiplePronunciationsAreNumberedInTheirTransitionLists) {
  ASSERT_EQ(flex_.ParseGrammar("start(_S). _S ---> bed | hello.", 3, 0, 1), 0);
  // Each further pronunciation goes in directly after the base word, so "bed+2" pushes "bed+1"
  // back.
  EXPECT_EQ(network(), "0: hello->1 bed->1 bed+2->1 bed+1->1 | 1F:");
  EXPECT_EQ(phonesOf("bed"), "b e d");
  EXPECT_EQ(phonesOf("bed+1"), "b a d");
  EXPECT_EQ(phonesOf("bed+2"), "b e d s");
  ASSERT_EQ(flex_.ParseGrammar("start(_S). _S ---> bed.", 1, 0, 1), 0);
  EXPECT_EQ(flex_.words(), (std::vector<std::string>{"_SIL", "bed"}));
}

TEST_F(GrammarNetworkTest, PredictionCountsAsAPronunciationWhenAsked) {
  // "held" has one entry ("h e l"); the prediction adds "h e l d" as the base pronunciation.
  ASSERT_EQ(flex_.ParseGrammar("start(_S). _S ---> held.", 2, 1, 1), 0);
  EXPECT_EQ(phonesOf("held"), "h e l d");
  EXPECT_EQ(phonesOf("held+1"), "h e l");
}

TEST_F(GrammarNetworkTest, WordsOutsideTheDictionaryUseTheLetterToSoundPrediction) {
  // The 0 for prediction only keeps it from being an extra pronunciation; words without an entry
  // still fall back on it.
  ASSERT_EQ(flex_.ParseGrammar("start(_S). _S ---> shed | ox | bless.", 2, 0, 1), 0);
  EXPECT_EQ(phonesOf("shed"), "sh i d");  // "e" before A..D reads "i"
  EXPECT_EQ(phonesOf("ox"), "o k s");
  EXPECT_EQ(phonesOf("bless"), "b l e s");
}

TEST_F(GrammarNetworkTest, MonophoneEntriesCarryNoContexts) {
  ASSERT_EQ(flex_.ParseGrammar("start(_S). _S ---> bed.", 2, 0, 1), 0);
  // "b e d" and "b a d" share b and d, so six phones need four entries besides silence. 255 means
  // no context.
  ASSERT_EQ(flex_.hmms().size(), 5u);  // silence, b, e, d, a
  for (const auto& h : flex_.hmms()) {
    EXPECT_EQ(h.left, 255);
    EXPECT_EQ(h.right, 255);
  }
}

TEST_F(GrammarNetworkTest, TreeModeEntriesCarryTheirNeighboursAndTheBoundary) {
  load({.trees = true});
  ASSERT_EQ(flex_.ParseGrammar("start(_S). _S ---> bed.", 1, 0, 1), 0);
  // The boundary is numbered one past the last phone. Entries read phone, left, right.
  const int32_t sp = static_cast<int32_t>(tinyLanguage().phones.size());
  EXPECT_EQ(flex_.hmms(), (std::vector<CRecoFlex::HmmEntry>{
                              {255, 255, 255}, {phone("b"), sp, phone("e")},
                              {phone("e"), phone("b"), phone("d")}, {phone("d"), phone("e"), sp}}));
}

TEST_F(GrammarNetworkTest, ReportsSyntaxErrorsAndWordsWithoutPronunciation) {
  EXPECT_EQ(flex_.ParseGrammar("start(_S). _S ---> .", 2, 0, 1), 1);
  EXPECT_EQ(flex_.ParseGrammar("start(_S). _S ---> hello | _S.", 2, 0, 1), 1);
  EXPECT_EQ(flex_.ParseGrammar("start(_S). _S ---> zebra.", 2, 0, 1), 2);  // no tree for Z
  // The last argument, 2 instead of 0, turns prediction off: asking for it then gives 9, and a
  // word without an entry gives 2.
  ASSERT_EQ(flex_.LoadLanguage(folder_.path().string(), "Lang", "Dict", "Models", 1, 2), 0);
  EXPECT_EQ(flex_.ParseGrammar("start(_S). _S ---> hello.", 2, 1, 1), 9);
  EXPECT_EQ(flex_.ParseGrammar("start(_S). _S ---> shed.", 2, 0, 1), 2);  // trees off, no entry
}

// One vocabulary word of a single phone, automatic silence and two model sets.
TEST_F(GrammarNetworkTest, WritesTheNetworkOfASinglePhoneWordExactly) {
  load({.sets = 2, .trees = true});
  ASSERT_EQ(flex_.ParseGrammar("start(_S). _S ---> o.", 2, 0, 1), 0);
  ASSERT_EQ(OutputGrammar(flex_, folder_.path().string(), true, true, 0), 0);
  // 0x8001 does not fit a signed 16-bit value, and a braced list rejects narrowing, hence the
  // casts.
  const std::vector<int16_t> expected{31, 4, 3, 2, 2, 2, 10, 14, 18, 22, 26, 0, 2, 1, 2, 0, 2, 0, 1,
                                      0, static_cast<int16_t>(0x8001), 0, 0,
                                      1, static_cast<int16_t>(0x8001), 0, 1,
                                      0, static_cast<int16_t>(0x8002), 1, 2, 0};
  EXPECT_EQ(readWords(folder_.path() / "net.bin"), expected);
  std::ifstream words(folder_.path() / "word.lis");
  // The extra parentheses keep this from being parsed as a function declaration; the iterators
  // keep the line ends that >> would skip.
  std::string text((std::istreambuf_iterator<char>(words)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "_SIL\no\n");
  EXPECT_EQ(readWords(folder_.path() / "hmm2phone.bin"), (std::vector<int16_t>{255, static_cast<int16_t>(phone("o"))}));
}

}  // namespace grammar_network_test
