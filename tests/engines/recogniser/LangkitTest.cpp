// The synthetic test language written from its JSON descriptions by langkit's library, compiled,
// and read back through the compiler's own readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <span>

#include "CompilerFixture.h"
#include "engines/recogniser/compiler/CRecoDict.h"
#include "engines/recogniser/compiler/CallFlex.h"
#include "engines/recogniser/compiler/ModelSet.h"
#include "langkit/DictionaryConverter.h"
#include "langkit/LanguageDescription.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using compiler_test::TempFolder;

namespace langkit_test {
// std::span has no equality operator, so the values are copied into a vector that the test macros
// can compare and print.
std::vector<int16_t> asVector(std::span<const int16_t> values) { return {values.begin(), values.end()}; }

const fs::path kDescriptions = fs::path(PARLORA_SOURCE_DIR) / "tests/engines/recogniser/data";

// A missing or malformed file makes the parser throw, which fails the test that asked for it.
nlohmann::json readJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// The names are separated by single spaces, the form in which the dictionary reader returns a
// pronunciation as text.
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

// The value is read as four little-endian bytes, so 2 0 0 0 gives 2. A missing or shorter file
// gives -1, which no expected length equals.
int32_t sentLen(const fs::path& folder) {
  std::ifstream in(folder / "sent_len.bin", std::ios::binary);
  unsigned char b[4] = {};
  in.read(reinterpret_cast<char*>(b), 4);
  return in.gcount() == 4 ? static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (b[3] << 24)) : -1;
}

// Writes a description of kDescriptions into DATA/Lang of a temporary folder.
class LangkitTest : public ::testing::Test {
 protected:
  // The loaded description stays in described_, so a test can compare what the compiler's readers
  // return with what was written. Call it before anything that opens the language folder.
  void write(const std::string& description) {
    std::string error;
    ASSERT_TRUE(LanguageDescription::load(kDescriptions / description, described_, error)) << error;
    ASSERT_TRUE(described_.write(language(), error)) << error;
  }
  fs::path language() const { return folder_.path() / "Lang"; }
  // The description is parsed from memory, so a test can spoil one member without writing a file.
  // References to other files are still looked up in kDescriptions. EXPECT does not leave the
  // function, so the message comes back even if the description was wrongly accepted.
  std::string refusal(const nlohmann::json& description) {
    LanguageDescription unused;
    std::string error;
    EXPECT_FALSE(LanguageDescription::parse(description, kDescriptions, unused, error));
    return error;
  }

  TempFolder folder_;
  LanguageDescription described_;
};

// Each test of this suite runs once per description file, once for a monophone model set and once
// for one with context trees.
class LangkitModelSetTest : public LangkitTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LangkitModelSetTest, SentenceGrammarCompilesOnTheWrittenLanguage) {
  write(GetParam());
  const fs::path out = folder_.path() / "compiled";
  fs::create_directories(out);
  // The compiler gets the parent folder and the language name separately and finds the written
  // language under the two joined.
  ASSERT_EQ(CallFlex(folder_.path().c_str(), "start(_S). _S --->  hello world | _FILL.", out.c_str(), "Lang"), 0);
  for (const char* name : {"word.lis", "net.bin", "hmm2phone.bin", "hmm.bin", "mu.bin", "var.bin", "tran.bin",
                           "pdf.bin", "mixture.bin", "gconst.bin", "scale.bin", "dim.bin", "config.bin",
                           "o2amidx.bin", "vqcentr.bin", "sent_len.bin"}) {
    EXPECT_TRUE(fs::exists(out / name)) << name;
  }
  // The length is the word count of "hello world", the longer of the two alternatives.
  EXPECT_EQ(sentLen(out), 2);
}

TEST_P(LangkitModelSetTest, ModelSetLoadsWithWhatTheDescriptionHolds) {
  write(GetParam());
  ModelSet models;
  ASSERT_EQ(models.load((language() / "Models").string()), 0);
  const auto& d = described_.models;
  // A description without questions has no context trees, so the model set must then report itself
  // as monophone.
  EXPECT_EQ(models.monophone(), d.questions.empty());
  EXPECT_EQ(models.densityCount(), static_cast<int32_t>(d.densities.size()));
  EXPECT_EQ(models.meanCount(), 10);
  EXPECT_EQ(models.varianceCount(), 3);
  EXPECT_EQ(models.silence(), d.silence);
  EXPECT_EQ(models.centroidCount(), 3);
  // The filler's density has 42 components in both model sets.
  const int32_t filler = static_cast<int32_t>(described_.language.phones.size()) - 1;
  // The filler is the last phone in the list, and filler + 1, one past its end, stands for both
  // neighbours. The lookup is repeated for each of the two sets of densities.
  for (int32_t set : {0, 1}) {
    std::vector<ModelSet::Component> components;
    ASSERT_TRUE(models.components(models.density(filler, filler + 1, filler + 1, 0, set), components));
    EXPECT_EQ(components.size(), 42u);
  }
}

// A further description listed here goes through both tests above, so it must keep the fixed
// counts they expect: 10 means, 3 variances, 3 centroids and 42 filler components.
INSTANTIATE_TEST_SUITE_P(Descriptions, LangkitModelSetTest,
                         ::testing::Values("synthetic.json", "synthetic-tree.json"));

TEST_F(LangkitTest, EveryDescribedPronunciationReadsBackThroughTheDictionary) {
  write("synthetic.json");
  CRecoDict dict;
  ASSERT_EQ(dict.LoadDictionary(folder_.path().string(), "Lang", "Dict", 0), 0);
  // One spelling can have several pronunciations, and the dictionary numbers them from 1. The
  // counter is raised before each lookup, so the second description of a spelling asks for entry
  // 2; entries must come back in the order in which they are described.
  std::map<std::string, int> seen;
  for (const auto& w : described_.language.words) {
    Pronunciation pron;
    std::string text;
    EXPECT_EQ(dict.GetPronEntry(w.spelling, ++seen[w.spelling], pron, &text), 0) << w.spelling;
    EXPECT_EQ(text, joined(w.phones)) << w.spelling << " entry " << seen[w.spelling];
  }
  int count = 0;
  EXPECT_EQ(dict.GetNumberEntries("bed", count), 0);
  // "bed" is listed three times, which makes sure the loop above really met a repeated spelling.
  EXPECT_EQ(count, 3);
}

// The synthetic language must keep exercising the dictionary coding when it is edited.
TEST_F(LangkitTest, SyntheticDictionaryNeedsEveryEditKind) {
  write("synthetic.json");
  std::set<std::string> kinds;
  for (const auto& w : described_.language.words) {
    std::string spelling, edits;
    // entryFor gives the stored form of a word: its spelling and a string of edits, which is empty
    // when none are needed.
    ASSERT_TRUE(described_.language.entryFor(w, spelling, edits)) << w.spelling;
    if (edits.empty()) kinds.insert("none");
    // The top two bits of a code byte give the kind of edit: 01 substitutes, 10 inserts, and the
    // rest delete. 0x41 is thus a substitution and 0x85 an insertion. Both are followed by a byte
    // naming a phone, which has to be skipped, or it would be counted as an edit of its own.
    for (size_t i = 0; i < edits.size(); ++i) {
      const auto code = static_cast<unsigned char>(edits[i]);
      const bool withPhone = (code & 0xC0) == 0x40 || (code & 0xC0) == 0x80;
      kinds.insert((code & 0xC0) == 0x40 ? "substitute" : (code & 0xC0) == 0x80 ? "insert" : "delete");
      if (withPhone) ++i;
    }
  }
  // The comparison fails as soon as one kind no longer occurs, even if every word still reads back
  // correctly.
  EXPECT_EQ(kinds, (std::set<std::string>{"delete", "insert", "none", "substitute"}));
}

TEST_F(LangkitTest, ContextTreesGiveTheDescribedDensities) {
  write("synthetic-tree.json");
  ModelSet models;
  ASSERT_EQ(models.load((language() / "Models").string()), 0);
  // The numbers are positions in the description's phone list, so reordering that list means
  // changing them here as well.
  enum { a = 0, h = 5, l = 8, s = 11, sp = 15 };
  constexpr int32_t e = 3, o = 9;
  struct Case {
    int32_t phone, left, right, state, set, density;
  };
  // The rows differ in few values, to show what each part of the lookup decides. For e between h
  // and a, set 0 gives density 1 and set 1 gives 4. For l, another l on either side gives 4 and
  // none gives 0. For o in state 1 of set 1, the left neighbour alone moves the result from 4 to
  // 5.
  for (const Case& c : std::vector<Case>{{e, h, a, 0, 0, 1},  {e, a, h, 0, 0, 2},  {e, h, sp, 0, 1, 3},
                                         {e, a, s, 0, 1, 3},  {e, h, a, 0, 1, 4},  {e, a, a, 0, 1, 5},
                                         {l, l, a, 0, 0, 4},  {l, a, l, 0, 0, 4},  {l, a, a, 0, 0, 0},
                                         {l, a, a, 0, 1, 3},  {o, a, sp, 0, 0, 2}, {o, a, a, 0, 0, 1},
                                         {o, a, a, 1, 0, 0},  {o, h, a, 1, 1, 5},  {o, a, a, 1, 1, 4}}) {
    EXPECT_EQ(models.density(c.phone, c.left, c.right, c.state, c.set), c.density)
        << "phone " << c.phone << " left " << c.left << " right " << c.right << " state " << c.state
        << " set " << c.set;
  }
}

TEST_F(LangkitTest, QuantisedMeansAndWeightRowsReadBackAsDescribed) {
  write("synthetic-tree.json");
  ModelSet models;
  ASSERT_EQ(models.load((language() / "Models").string()), 0);
  // centroid of the mean's class plus the error of each coefficient's code
  EXPECT_EQ(asVector(models.mean(0)), (std::vector<int16_t>{-8, -10, -6, 4}));
  // A second mean with values far from the first shows that class and codes are looked up per
  // mean.
  EXPECT_EQ(asVector(models.mean(1)), (std::vector<int16_t>{97, -100, 59, -26}));
  std::vector<ModelSet::Component> components;
  // Density 1 takes its weights from the weight row it names, and its mean and variance numbers
  // from its own component pairs. Both sources have to be joined in the same order.
  ASSERT_TRUE(models.components(1, components));
  // The size is asserted because the lines below index the vector.
  ASSERT_EQ(components.size(), 2u);
  EXPECT_EQ(components[0].weight, -22);
  EXPECT_EQ(components[1].weight, -44);
  EXPECT_EQ(components[1].mean, 2);
  EXPECT_EQ(components[1].variance, 1);
  EXPECT_EQ(asVector(models.variance(2)), (std::vector<int16_t>{12, 13, 14, 15}));
}

TEST_F(LangkitTest, UnsoundDescriptionsAreRefusedAtTheirPlace) {
  // The sound description is read once; every case below changes one place in a copy of it.
  const auto synthetic = readJson(kDescriptions / "synthetic.json");
  struct Case {
    const char* pointer;
    nlohmann::json value;  // null removes the member
    const char* message;
  };
  // Each message begins with the place where the fault was noticed, which need not be the place
  // changed. Giving the first case of rule S the letters "HR", for example, is reported at
  // cases[1], because the repeated value is only met there.
  const std::vector<Case> cases{
      {"/language/letters", "ABDEFHIKLORSWX'_/", "language.letters: '/' cannot be a letter"},
      {"/language/phones/3", "a", "language.phones[3]: \"a\" is listed twice"},
      {"/language/outputs/15/0", "k_z", "language.outputs[15][0]: \"z\" is not a phone"},
      {"/language/rules/E/cases/1/output", "ee", "language.rules.E.cases[1].output: no output is named \"ee\""},
      {"/language/rules/E/ask", "letter+5", "language.rules.E.ask: unknown attribute \"letter+5\""},
      {"/language/rules/S/cases/0/letters", "HR", "language.rules.S.cases[1]: a value is already listed"},
      {"/language/rules/O/cases/0/classes/0", "LOUD", "language.rules.O.cases[0].classes[0]: no class"},
      {"/language/rules/O/cases/0/then", "a", "language.rules.O.cases[0]: a case needs either \"output\" or \"then\""},
      {"/language/rules/W", nullptr, "language.rules: no rule for the letter 'W'"},
      {"/language/words/HELLO", "h e q", "language.words.HELLO: \"q\" is not a phone"},
      {"/language/words/HELLO!", "h e", "language.words.HELLO!: '!' is not a letter"},
      {"/models/config/dims", 4, "models.config: unknown member \"dims\""},
      {"/models/config/byte-means", true, "models: byte means or variances need \"scales\""},
      {"/models/means/3", {1, 2, 3}, "models.means[3]: expected 4 elements, found 3"},
      {"/models/variances/1/gconst", 40000, "models.variances[1].gconst: 40000 is outside -32768..32767"},
      {"/models/densities/0/0/1", 10, "models.densities[0][0][1]: 10 is outside 0..9"},
      {"/models/densities/0/0", {0, 0}, "models.densities[0][0]: expected 3 elements"},
      {"/models/transitions/0/1", {-33}, "models.transitions[0][1]: expected 2 elements"},
      {"/models/silence/transition", 9, "models.silence: one density per emitting state"},
      {"/models/mean-classes/2", 3, "models.mean-classes[2]: 3 is outside 0..2"},
      {"/models/questions", nlohmann::json::array(), "models: tree mode needs both"},
      {"/language", "../synthetic.json", "language: a referenced description is a file name in the same folder"},
      {"/language", "absent.json", "absent.json: cannot be read"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps the faults from adding up; otherwise an earlier one would
    // be reported in place of the expected one.
    auto broken = synthetic;
    const nlohmann::json::json_pointer at(c.pointer);
    // Removal goes through the parent, since a member can only be erased from the object that
    // holds it. The plain assignment below also creates members that did not exist, which the
    // cases for "dims" and "HELLO!" rely on.
    if (c.value.is_null()) broken[at.parent_pointer()].erase(at.back());
    else broken[at] = c.value;
    // Only a part of the message is compared, so a case may leave out its end.
    EXPECT_NE(refusal(broken).find(c.message), std::string::npos)
        << c.pointer << " gave: " << refusal(broken) << "\nexpected: " << c.message;
  }
  // Erasing position 5 twice removes two neighbouring densities, since the later ones move up. The
  // silence is pointed at density 0, which still exists, so that the missing number of densities
  // is what gets reported.
  auto fewDensities = synthetic;
  fewDensities["models"]["densities"].erase(5);
  fewDensities["models"]["densities"].erase(5);
  fewDensities["models"]["silence"]["densities"] = {0};
  EXPECT_NE(refusal(fewDensities).find("monophone mode needs 32 densities"), std::string::npos) << refusal(fewDensities);
}

TEST_F(LangkitTest, TreeDescriptionsAreRefusedAtTheirPlace) {
  const auto tree = readJson(kDescriptions / "synthetic-tree.json");
  struct Case {
    const char* pointer;
    nlohmann::json value;
    const char* message;
  };
  // These cases cover the members that only a description with trees has: questions, trees, weight
  // rows and quantised means. The last one adds plain means beside the quantised ones, which must
  // not appear together.
  const std::vector<Case> cases{
      {"/models/context-trees/e/0/0/ask", "before-e", "models.context-trees.e[0][0].ask: no question is named"},
      {"/models/context-trees/o/1", {3}, "models.context-trees.o[1]: expected 2 elements, found 1"},
      {"/models/context-trees/zz", {{0}, {0}}, "models.context-trees.zz: not a phone"},
      {"/models/context-trees/a/0/0", 8, "models.context-trees.a[0][0]: 8 is outside 0..7"},
      {"/models/questions/1/right/0", "ss", "models.questions[1].right[0]: \"ss\" is not a phone"},
      {"/models/densities/1/row", 3, "models.densities[1]: weight row 3 is not in \"weights\""},
      {"/models/densities/1/components/0", {1, 0, 0}, "models.densities[1].components[0]: expected 2 elements"},
      {"/models/quantised-means/codes/4/2", 16, "models.quantised-means.codes[4][2]: 16 is outside 0..15"},
      {"/models/variances/0/values/0", 200, "models.variances[0].values[0]: 200 is outside -128..127"},
      {"/models/means", {{0, 0, 0, 0}}, "models: give either \"means\" or \"quantised-means\""},
  };
  for (const auto& c : cases) {
    auto broken = tree;
    // The assignment replaces an existing member or adds a new one, such as the tree for the
    // unknown phone "zz".
    broken[nlohmann::json::json_pointer(c.pointer)] = c.value;
    EXPECT_NE(refusal(broken).find(c.message), std::string::npos)
        << c.pointer << " gave: " << refusal(broken) << "\nexpected: " << c.message;
  }
}

TEST_F(LangkitTest, DescriptionsReferringToEachOtherAreRefused) {
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before load reads it. Each of the two files names the other as its language, so following the
  // references would never end.
  std::ofstream(folder_.path() / "one.json") << R"({"language": "two.json", "models": {}})";
  std::ofstream(folder_.path() / "two.json") << R"({"language": "one.json", "models": {}})";
  LanguageDescription unused;
  std::string error;
  EXPECT_FALSE(LanguageDescription::load(folder_.path() / "one.json", unused, error));
  EXPECT_NE(error.find("references go round"), std::string::npos) << error;
}

TEST_F(LangkitTest, PlainDictionaryJoinsTheLanguagesOwnWords) {
  // The language has to be written first, because the converter adds to the words of its
  // description and writes the dictionary into the same folder.
  write("synthetic.json");
  const fs::path plain = folder_.path() / "plain.dict";
  std::ofstream(plain) << ";;; a comment line\n"
                          "shed SH E1 D\n"
                          "shed(2) SH I0 D  # a trailing comment\n"
                          "HELLO H A L O\n"         // the language's own HELLO stays
                          "fork F AO1 R K\n"         // "ao" is no phone of the language
                          "ja J AA1\n"               // "J" is no letter of the language
                          "Dish d i sh\n";
  DictionaryConverter::Summary summary;
  std::string error;
  ASSERT_TRUE(DictionaryConverter::convert(described_.language, plain.string(), language() / "Dict", summary, error))
      << error;
  // The three added are both entries of "shed" and "Dish". The three skipped are "HELLO", "fork"
  // and "ja"; the comment line counts as neither.
  EXPECT_EQ(summary.added, 3u);
  EXPECT_EQ(summary.skipped, 3u);
  CRecoDict dict;
  ASSERT_EQ(dict.LoadDictionary(folder_.path().string(), "Lang", "Dict", 0), 0);
  // Returning the text lets each expectation below name a word, its entry number and its phones on
  // one line.
  auto entry = [&dict](const std::string& word, int number) {
    Pronunciation pron;
    std::string text;
    EXPECT_EQ(dict.GetPronEntry(word, number, pron, &text), 0) << word;
    return text;
  };
  // The stress digit is dropped and the phones are matched without regard to case, so "SH E1 D" is
  // stored as "sh e d".
  EXPECT_EQ(entry("shed", 1), "sh e d");
  EXPECT_EQ(entry("shed", 2), "sh i d");
  // The word was written as "Dish" and is found in lower case.
  EXPECT_EQ(entry("dish", 1), "d i sh");
  EXPECT_EQ(entry("hello", 1), "h e l o");
  // The language's own words must survive the merge with all their entries, including the third
  // one of "bed".
  EXPECT_EQ(entry("bed", 3), "b e d s");
  // The start value of -1 shows that the call writes the 0 itself: asking for an unknown word
  // succeeds and reports no entries.
  int count = -1;
  EXPECT_EQ(dict.GetNumberEntries("fork", count), 0);
  EXPECT_EQ(count, 0);
}

}  // namespace langkit_test
