/*
 * Compiles small sentence grammars with CallFlex and checks both the result code and the files
 * left in the output folder. The codes met here are 0 for success, 1 for language data that cannot
 * be loaded, 2 for a refused grammar and 3 for output that cannot be produced. The fixture's
 * compile writes into a temporary folder and its readers look in that same folder, so a test has
 * to compile before it reads. Tests that damage language data work on a copy, and later ones run
 * the command-line tool, call gramlen alone and compare the files of successive compilations.
 */
#include "engines/recogniser/compiler/CallFlex.h"

#include <gtest/gtest.h>

#include "CompilerFixture.h"
#include "support/TestPaths.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {
const std::string kDataFolder = std::string(PARLORA_RESOURCES_DIR) + "/Data";
// Points into the buffer of kDataFolder, so it must stay below that string and the string must not
// change.
const char* const kData = kDataFolder.c_str();

// Reads the raw bytes; a file that cannot be opened gives an empty string, not an error.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The words go in without brackets, so a bar inside them makes further alternatives of _S beside
// _FILL. "red | green" therefore gives three alternatives.
std::string grammarOf(const std::string& words) {
  return "start(_S). _S --->  " + words + " | _FILL.";
}

class CallFlexTest : public ::testing::Test {
 protected:
  int compile(const std::string& grammar, const char* data = kData, const char* lang = "Lang") {
    return CallFlex(data, grammar.c_str(), out_.c_str(), lang);
  }
  // Puts the value together from four bytes, lowest first, whatever the byte order of the machine.
  // With a missing or short file the count check fails the test, and the bytes not read count as
  // zero.
  int32_t sentLen() const {
    std::ifstream in(out_ / "sent_len.bin", std::ios::binary);
    unsigned char b[4] = {};
    in.read(reinterpret_cast<char*>(b), 4);
    EXPECT_EQ(in.gcount(), 4);
    return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (b[3] << 24));
  }
  std::string wordList() const {
    std::ifstream in(out_ / "word.lis");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // A copy of the test language (DATA/Lang) that a test may damage; returns DATA.
  fs::path copyLanguage() const {
    const fs::path data = out_ / "data";
    fs::create_directories(data);
    // The copy has no overwrite option, so a second call in the same test would fail on the files
    // already there. Tests call this once and then restore single files.
    fs::copy(fs::path(kData) / "Lang", data / "Lang", fs::copy_options::recursive);
    return data;
  }
  // Compiles "hello" against the language under `data`, into a folder of its own.
  int compileHelloAgainst(const fs::path& data) const {
    const fs::path compiled = out_ / "compiled";
    // An existing folder is accepted here, which lets one test compile again and again after each
    // change to the data.
    fs::create_directories(compiled);
    return CallFlex(data.c_str(), grammarOf("hello").c_str(), compiled.c_str(), "Lang");
  }

  // Has to be declared before out_, which is initialised from its path. GoogleTest builds a new
  // fixture for each test, so no test sees another's output.
  compiler_test::TempFolder folder_;
  fs::path out_ = folder_.path();
};

TEST_F(CallFlexTest, CompilesTheApplicationsSentenceGrammarAndWritesEveryFile) {
  ASSERT_EQ(compile(grammarOf("hello world")), 0);
  for (const char* name : {"word.lis", "net.bin", "hmm2phone.bin", "hmm.bin", "mu.bin", "var.bin",
                           "tran.bin", "pdf.bin", "mixture.bin", "gconst.bin", "scale.bin",
                           "dim.bin", "config.bin", "o2amidx.bin", "vqcentr.bin", "sent_len.bin"}) {
    EXPECT_TRUE(fs::exists(out_ / name)) << name;
  }
  EXPECT_EQ(wordList(), "_SIL\nhello\nworld\n_FILL\nhello+1\n");
  // The longest alternative counts: "hello world" has two words and _FILL one.
  EXPECT_EQ(sentLen(), 2);
}

// Every position, count and reference of "net.bin" and "hmm.bin" stays inside its file.
TEST_F(CallFlexTest, CompiledNetworkIsSelfConsistent) {
  ASSERT_EQ(compile("start(_S). _S --->  [please] (read | write) the (book | books) [again] | _FILL."), 0);
  const auto net = compiler_test::readWords(out_ / "net.bin");
  ASSERT_GT(net.size(), 8u);
  // The first value counts the values after it. Positions inside the file start from zero after
  // that count, so position p is element 1 + p of the vector.
  EXPECT_EQ(net[0], static_cast<int16_t>(net.size() - 1));
  const int hmmTotal = net[1], symbols = net[2], words = net[3], sets = net[4], entries = net[5];
  EXPECT_EQ(hmmTotal, sets * entries);
  // Seven header values fill positions 0 to 6 and one position per symbol follows, so the first
  // list starts at symbols + 7.
  EXPECT_EQ(net[6], symbols + 7);
  // Positions are unsigned 16-bit values held in signed ones; without the cast those above 32767
  // would turn negative. The checked access throws on a position outside the file, which fails the
  // test.
  auto at = [&](int position) { return static_cast<uint16_t>(net.at(1 + position)); };
  // Both lists have the same form: a zero, a count, then that many symbol numbers.
  for (int list : {net[6], net[7]}) {
    EXPECT_EQ(at(list), 0);
    for (int i = 0; i < at(list + 1); ++i) EXPECT_LT(at(list + 2 + i), symbols);
  }
  // The symbol records begin straight after the second list, past its two leading values and its
  // entries.
  int expected = net[7] + 2 + at(net[7] + 1);
  for (int s = 0; s < symbols; ++s) {
    const int position = at(7 + s);
    ASSERT_EQ(position, expected) << s;
    EXPECT_LT(at(position), entries);
    // The low 15 bits count the symbol references and the top bit says that a word number follows
    // them. A value of 0x8002 means two references and one word number, so that record takes 2 + 2
    // + 1 = 5 values.
    const int count = at(position + 1) & 0x7FFF;
    const bool endsWord = at(position + 1) & 0x8000;
    for (int i = 0; i < count; ++i) EXPECT_LT(at(position + 2 + i), symbols);
    if (endsWord) {
      EXPECT_LT(at(position + 2 + count), words);
    }
    expected = position + 2 + count + (endsWord ? 1 : 0);
  }
  // The records follow one another without gaps, so the end of the last one must be the end of the
  // file.
  EXPECT_EQ(expected, net[0]);
  const auto hmm = compiler_test::readWords(out_ / "hmm.bin");
  const auto tran = compiler_test::readWords(out_ / "tran.bin");
  const auto pdf = compiler_test::readWords(out_ / "pdf.bin");
  EXPECT_EQ(hmm[0], static_cast<int16_t>(hmm.size() - 1));
  // The table of record positions starts at position 0 with one entry per model. Its first entry
  // must therefore equal the number of models, because the first record comes right after the
  // table.
  EXPECT_EQ(hmm[1], hmmTotal);
  for (int h = 0; h < hmmTotal; ++h) {
    const int record = 1 + hmm[1 + h];
    // A record's first value is a position in "tran.bin", where the number of states stands. The
    // values after it are references below the count that opens "pdf.bin"; with 5 states there are
    // four of them.
    const int states = tran.at(1 + hmm.at(record));
    for (int k = 1; k < states; ++k) EXPECT_LT(hmm.at(record + k), pdf[0]);
  }
  // The pieces between the bars are "[please] (read", "write) the (book", "books) [again]" and
  // "_FILL"; the second is the longest, with three words.
  EXPECT_EQ(sentLen(), 3);  // gramlen splits at every "|", groups included
}

TEST_F(CallFlexTest, CompilesAnswerWordsAndWordsKnownOnlyByLetterToSound) {
  ASSERT_EQ(compile(grammarOf("apple | banana | zebra | plok")), 0);
  EXPECT_EQ(sentLen(), 1);
  EXPECT_EQ(wordList(), "_SIL\napple\nbanana\nzebra\nplok\n_FILL\n");
}

// "started" and "starting" must be read as whole words, while "start" alone is refused in the
// cases below.
TEST_F(CallFlexTest, CompilesSentencesHoldingWordsThatBeginWithTheKeyword) {
  EXPECT_EQ(compile(grammarOf("we started the lesson")), 0);
  EXPECT_EQ(compile(grammarOf("starting now")), 0);
  // Belongs to the second compilation, which replaced the count of four left by the first.
  EXPECT_EQ(sentLen(), 2);
}

TEST_F(CallFlexTest, DigitsAreDroppedSilently) {
  ASSERT_EQ(compile(grammarOf("page 12")), 0);
  EXPECT_EQ(wordList(), "_SIL\npage\n_FILL\n");
}

struct BadGrammar {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  std::string text;
};

class CallFlexBadGrammarTest : public CallFlexTest, public ::testing::WithParamInterface<BadGrammar> {};

TEST_P(CallFlexBadGrammarTest, GivesTheGrammarErrorCodeAndWritesNothing) {
  EXPECT_EQ(compile(GetParam().text), 2);
  EXPECT_FALSE(fs::exists(out_ / "net.bin"));
  EXPECT_FALSE(fs::exists(out_ / "sent_len.bin"));
}

// Gives n times the word "a", and grammarOf adds _FILL, so the grammar has n + 1 alternatives: 101
// makes exactly 102, and 103 makes 104. The repeated word still counts each time.
std::string manyAlternatives(int n) {
  std::string words = "a";
  for (int i = 1; i < n; ++i) words += " | a";
  return grammarOf(words);
}

// The two cyclic cases differ in depth: one comes back to _S through _T, the other names _S in its
// own rule. The 5000 nested brackets must end in the error code like the rest, not in a crash.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallFlexBadGrammarTest,
    ::testing::Values(
        BadGrammar{"KeywordAsAWord", grammarOf("start the lesson")},
        BadGrammar{"FullStopInsideTheSentence", grammarOf("Mr. Green is here")},
        BadGrammar{"EmptyBrackets", "start(_S). _S --->  hello [] world."},
        BadGrammar{"EmptyParentheses", "start(_S). _S --->  hello () world."},
        BadGrammar{"TwoBarsInARow", "start(_S). _S --->  hello || world."},
        BadGrammar{"NoFinalFullStop", "start(_S). _S --->  hello world | _FILL"},
        BadGrammar{"NoStartClause", "_S --->  hello."},
        BadGrammar{"TextAfterTheLastRule", "start(_S). _S --->  hello. )"},
        BadGrammar{"WordOfThirtyTwoLetters", grammarOf(std::string(32, 'a'))},
        BadGrammar{"CyclicRules", "start(_S). _S ---> hello _T. _T ---> world _S."},
        BadGrammar{"RuleReferringToItself", "start(_S). _S ---> hello | _S."},
        BadGrammar{"NestingBeyondTheParseStack", "start(_S). _S ---> " + std::string(5000, '(') +
                                                     "a" + std::string(5000, ')') + "."},
        BadGrammar{"MoreThan102Alternatives", manyAlternatives(103)},
        BadGrammar{"WordWithALetterOutsideTheAlphabet", grammarOf("caf\xc3\xa9")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CallFlexTest, AcceptsAWordOfThirtyOneLettersAnd102Alternatives) {
  EXPECT_EQ(compile(grammarOf(std::string(31, 'b'))), 0);
  EXPECT_EQ(compile(manyAlternatives(101)), 0);  // 101 words and _FILL
}

TEST_F(CallFlexTest, MissingLanguageDataGivesTheLoadErrorEvenForABadGrammar) {
  EXPECT_EQ(compile(grammarOf("hello"), kData, "NoSuchLanguage"), 1);
  // This text has no start clause and would give 2 on its own; getting 1 shows that the language
  // data is loaded before the grammar is judged.
  EXPECT_EQ(compile("not a grammar", "/no/such/folder"), 1);
}

TEST_F(CallFlexTest, DamagedLanguageFilesGiveTheLoadError) {
  const fs::path data = copyLanguage();
  auto run = [&] { return compileHelloAgainst(data); };
  // The untouched copy must compile first, otherwise the failures below would prove nothing.
  ASSERT_EQ(run(), 0);
  for (const char* file : {"Models/fxmean.cb", "Models/fxclust.cb", "Dict/dict.bin", "A.olmdtpm",
                           "Models/fxsil.hmm", "Models/cls_centr.bin"}) {
    const fs::path path = data / "Lang" / file;
    const auto size = fs::file_size(path);
    fs::resize_file(path, size / 2);
    EXPECT_EQ(run(), 1) << file;
    fs::remove(path);
    EXPECT_EQ(run(), 1) << file;
    // Copying needs the path to be free, hence after the removal. The successful run that follows
    // shows that the next file's failure comes from that file alone.
    fs::copy_file(fs::path(kData) / "Lang" / file, path);
    ASSERT_EQ(run(), 0) << file;
  }
}

// Something other than a file where a language file belongs, an optional one included, is refused
// like a damaged file, not taken for a missing optional one.
TEST_F(CallFlexTest, AFolderInPlaceOfALanguageFileGivesTheLoadError) {
  const fs::path data = copyLanguage();
  auto run = [&] { return compileHelloAgainst(data); };
  for (const char* file : {"Models/fxconfig.bin", "Models/fxmean.cb", "Dict/dict.bin", "A.olmdtpm"}) {
    const fs::path path = data / "Lang" / file, kept = path.string() + ".kept";
    fs::rename(path, kept);
    fs::create_directory(path);
    EXPECT_EQ(run(), 1) << file;
    // Removes the still empty folder, so that the kept file can take its name back.
    fs::remove(path);
    fs::rename(kept, path);
    ASSERT_EQ(run(), 0) << file;
  }
}

// A model set whose vectors are not the front end's (its static cepstra, at most 16, then their
// deltas) is refused with the load error rather than compiled and scored against other vectors.
TEST_F(CallFlexTest, ModelSetNotShapedLikeTheFrontEndGivesTheLoadError) {
  const fs::path data = copyLanguage();
  const fs::path config = data / "Lang" / "Models" / "fxconfig.bin";
  std::string bytes = contents(config);
  ASSERT_GE(bytes.size(), 8u);
  auto shape = [&](int32_t dim, int32_t statics) {
    // Starts from the original bytes each time, so a case changes only the two sizes at the front,
    // written lowest byte first.
    std::string changed = bytes;
    for (int i = 0; i < 4; ++i) {
      changed[static_cast<std::size_t>(i)] = static_cast<char>((dim >> (8 * i)) & 0xFF);
      changed[static_cast<std::size_t>(4 + i)] = static_cast<char>((statics >> (8 * i)) & 0xFF);
    }
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // CallFlex reads it.
    std::ofstream(config, std::ios::binary | std::ios::trunc) << changed;
    return CallFlex(data.c_str(), grammarOf("hello").c_str(), out_.c_str(), "Lang");
  };
  const struct {
    int32_t dim, statics, result;
  } cases[] = {{20, 10, 0}, {20, 8, 1}, {20, 20, 1}, {20, 5, 1}};
  // Only 20 with 10 passes, as statics and deltas together make 20. With 8 statics they would make
  // 16, with 20 they would make 40 and with 5 only 10.
  for (const auto& c : cases) EXPECT_EQ(shape(c.dim, c.statics), c.result) << c.dim << " " << c.statics;
}

TEST_F(CallFlexTest, UnwritableOutputGivesTheWriteError) {
  const std::string grammar = grammarOf("hello world");
  EXPECT_EQ(CallFlex(kData, grammar.c_str(), (out_ / "missing").c_str(), "Lang"), 3);
  fs::create_directories(out_ / "blocked" / "net.bin");  // a folder where a file must go
  EXPECT_EQ(CallFlex(kData, grammar.c_str(), (out_ / "blocked").c_str(), "Lang"), 3);
}

// Runs the callflex tool; its exit status and what it said on standard error.
std::pair<int, std::string> runTool(const std::string& grammar, const fs::path& out, const fs::path& errors) {
  const std::string tool = ::testsupport::builtPath("PARLORA_CALLFLEX");
  // The single quotes keep the shell from acting on the brackets, bars and arrows of a grammar, so
  // no argument may itself contain a single quote.
  const std::string command = "'" + tool + "' '" + kDataFolder + "' Lang '" + grammar + "' '" + out.string() +
                              "' > /dev/null 2> '" + errors.string() + "'";
  const int status = std::system(command.c_str());
  // A tool that was ended by a signal gives -1, which no expected exit status matches.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, contents(errors)};
}

// A hundred sentences of twelve words of sixteen letters (spoken through the letter-to-sound trees): their
// network needs more values than a 16-bit position reaches.
std::string grammarTooLargeForTheFormat() {
  const std::string consonants = "bdfgklmnprstvz", vowels = "aeiou";
  std::string alternatives;
  // The other limits are respected, so that only the size can fail: sixteen letters are below the
  // 31 allowed, and 100 sentences with _FILL make 101 alternatives. The letters follow from the
  // word's index, so each run builds the same text, beginning with "balosedu".
  for (size_t word = 0; word < 100 * 12; ++word) {
    alternatives += word == 0 ? "" : word % 12 == 0 ? " | " : " ";
    for (size_t k = 0; k < 8; ++k) {
      const size_t j = word * 8 + k;
      alternatives += consonants[(j * 5 + word) % consonants.size()];
      alternatives += vowels[(j * 3 + word / 7) % vowels.size()];
    }
  }
  return grammarOf(alternatives);
}

TEST_F(CallFlexTest, FailuresOfTheOutputSayWhyAndTheToolTellsIt) {
  fs::create_directories(out_ / "blocked" / "net.bin");  // a folder where a file must go
  fs::create_directories(out_ / "large");
  const struct {
    const char* what;
    std::string grammar;
    fs::path folder;
    std::vector<std::string> said;
  } cases[] = {
      {"a missing output folder", grammarOf("hello world"), out_ / "missing",
       {"the output folder " + (out_ / "missing").string() + " does not exist"}},
      {"a file that cannot be written", grammarOf("hello world"), out_ / "blocked",
       {"net.bin could not be written in " + (out_ / "blocked").string()}},
      {"a grammar too large for the compiled format", grammarTooLargeForTheFormat(), out_ / "large",
       {"too large for the compiled format: net.bin would hold", "at most 65535", "% of this one's size fits"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CallFlexResult result = CallFlexWithReason(kData, c.grammar.c_str(), c.folder.c_str(), "Lang");
    EXPECT_EQ(result.code, 3);
    // Only fragments are compared, because the message for the large grammar also contains
    // computed figures.
    for (const auto& text : c.said) EXPECT_NE(result.reason.find(text), std::string::npos) << result.reason;
    const auto [status, said] = runTool(c.grammar, c.folder, out_ / "errors.txt");
    EXPECT_EQ(status, 3);
    // The tool compiles the same grammar into the same folder again, and must print the library's
    // reason unchanged after its own name.
    EXPECT_EQ(said, "callflex: " + result.reason + "\n");
  }
  EXPECT_EQ(CallFlexWithReason(kData, grammarOf("hello world").c_str(), out_.c_str(), "Lang").reason, "");
}

TEST_F(CallFlexTest, RecompilingReplacesEveryFileWhole) {
  ASSERT_EQ(compile(grammarOf("hello world")), 0);
  // A second name for each old file: a file rewritten in place would change under it too.
  const fs::path old = folder_.path() / "old";
  fs::create_directories(old);
  std::vector<std::pair<fs::path, std::string>> before;
  for (const auto& entry : fs::directory_iterator(out_)) {
    // Skips the folder "old", which lies inside the folder being listed.
    if (!entry.is_regular_file()) continue;
    fs::create_hard_link(entry.path(), old / entry.path().filename());
    before.emplace_back(entry.path().filename(), contents(entry.path()));
  }
  // Sixteen is the number of files the first test expects by name.
  ASSERT_GE(before.size(), 16u);
  ASSERT_EQ(compile(grammarOf("I am a pupil")), 0);
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(out_)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, before.size());  // no temporary file left beside them
  bool anyChanged = false;
  for (const auto& [name, bytes] : before) {
    // The old name still shows the old bytes only if the new file was put in place of the old one,
    // not written into it.
    EXPECT_EQ(contents(old / name), bytes) << name;
    anyChanged = anyChanged || contents(out_ / name) != bytes;
  }
  // Without this, a second compilation that wrote nothing at all would pass the check on the old
  // names.
  EXPECT_TRUE(anyChanged);
  EXPECT_EQ(sentLen(), 4);
}

TEST(GramlenTest, CountsTheWordsOfTheLongestAlternative) {
  struct Case {
    const char* text;
    int32_t count;
  } cases[] = {
      {"start(_S). _S --->  hello world | _FILL.", 2},
      {"start(_S). _S --->  red | green | blue | yellow | _FILL.", 1},
      {"start(_S). _S --->  I am a pupil | _FILL.", 4},
      {"hello there world", 3},   // no "->": counted from the start
      {"start(_S). _S --->  _SIL.", 1},
      {"start(_S). _S --->  .", 0},
  };
  const compiler_test::TempFolder folder;
  const fs::path& out = folder.path();
  for (const auto& c : cases) {
    EXPECT_EQ(gramlen(c.text, out.c_str()), c.count) << c.text;
    std::ifstream in(out / "sent_len.bin", std::ios::binary);
    // Stays at -1 if nothing can be read, a value that no case expects.
    int32_t stored = -1;
    in.read(reinterpret_cast<char*>(&stored), 4);
    EXPECT_EQ(stored, c.count) << c.text;
  }
  EXPECT_EQ(gramlen("start(_S). _S --->  a b c.", "/no/such/folder"), 3);
}
}  // namespace

namespace {

// A grammar compiled again into its folder leaves the files that would not change alone (a pupil's
// repeated attempt rewrites nothing), and a different grammar rewrites those that differ.
TEST_F(CallFlexTest, CompilingAgainRewritesOnlyTheFilesThatDiffer) {
  ASSERT_EQ(compile(grammarOf("my friend likes to read books")), 0);
  auto stamps = [&] {
    std::vector<std::pair<std::string, fs::file_time_type>> out;
    for (const auto& entry : fs::directory_iterator(out_)) out.emplace_back(entry.path().filename(), entry.last_write_time());
    // A folder is listed in no particular order, so the pairs are sorted by name before they are
    // compared.
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto first = stamps();
  const std::string words = wordList();
  ASSERT_EQ(compile(grammarOf("my friend likes to read books")), 0);
  // Compares names and write times together, so a file written again with the same bytes would
  // show up, as would one added or lost.
  EXPECT_EQ(stamps(), first);
  ASSERT_EQ(compile(grammarOf("we walk to the park")), 0);
  EXPECT_NE(wordList(), words);
  EXPECT_NE(stamps(), first);
  EXPECT_EQ(stamps().size(), first.size()) << "no temporary file is left beside them";
}

}  // namespace
