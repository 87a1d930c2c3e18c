#include "engines/recogniser/compiler/CRecoDict.h"

#include <gtest/gtest.h>

#include <fstream>

#include "CompilerFixture.h"
#include "engines/recogniser/compiler/DictionaryWriter.h"
#include "support/TestPaths.h"

using namespace compiler_test;
namespace fs = std::filesystem;

namespace c_reco_dict_test {

class CRecoDictTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeLanguage(folder_.path(), language_, tinyModels(language_.phones.size(), {}));
    ASSERT_EQ(dict_.LoadDictionary(folder_.path().string(), "Lang", "Dict", 0), 0);
  }
  std::string entry(const std::string& word, int number, int expected = 0) {
    Pronunciation pron;
    std::string text;
    EXPECT_EQ(dict_.GetPronEntry(word, number, pron, &text), expected) << word;
    EXPECT_EQ(text, dict_.PronToString(pron));
    return text;
  }
  std::string next(int expected = 0) {
    Pronunciation pron;
    EXPECT_EQ(dict_.GetNextEntry(pron, nullptr), expected);
    return dict_.PronToString(pron);
  }
  static std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
  }
  void writeDictionary(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> file{static_cast<uint8_t>(body.size()), 0, 0, 0};
    file.insert(file.end(), body.begin(), body.end());
    std::ofstream out(folder_.path() / "Lang" / "Dict" / "dict.bin", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }

  TempFolder folder_;
  LanguageWriter language_ = tinyLanguage();
  CRecoDict dict_;
};

TEST_F(CRecoDictTest, EveryDictionaryEntryReadsBackAsWritten) {
  std::map<std::string, int> seen;
  for (const auto& w : language_.words) {
    const int number = ++seen[w.spelling];
    EXPECT_EQ(entry(w.spelling, number), joined(w.phones)) << w.spelling << " entry " << number;
  }
  int count = 0;
  EXPECT_EQ(dict_.GetNumberEntries("bed", count), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(dict_.GetNumberEntries("beds", count), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(CRecoDictTest, PredictionFromTheTreesMatchesTheRules) {
  for (const char* word : {"HELLO", "SHED", "BLESS", "OX", "SO", "BE", "BEE", "ROSE", "FOLKS",
                           "I'D", "ADDRESS", "FOX", "KISS", "WAX", "ISO", "SHH", "E"}) {
    std::vector<std::string> rules;
    ASSERT_TRUE(language_.predict(word, rules)) << word;
    EXPECT_EQ(entry(word, 0), joined(rules)) << word;
  }
  EXPECT_EQ(entry("ox", 0), "o k s");      // a two-phone output
  EXPECT_EQ(entry("shh", 0), "sh h");      // "h" is silent after "s" only
  EXPECT_EQ(entry("so", 0), "s a");        // "o" after an unvoiced output
  EXPECT_EQ(entry("be", 0), "b e");        // final "e" of a two-letter word is spoken
  EXPECT_EQ(entry("rose", 0), "r o s");    // and silent in longer words
  EXPECT_EQ(entry("Hello", 0), entry("HELLO", 0));
}

TEST_F(CRecoDictTest, WordsOutsideTheDictionaryKeepThePrediction) {
  EXPECT_EQ(entry("shed", 1, 4), "sh i d");
  EXPECT_EQ(next(4), "");
  EXPECT_EQ(entry("zed", 0, 1), "");  // no letter code for "z"
}

TEST_F(CRecoDictTest, WalksTheEntriesOfAWord) {
  Pronunciation pron;
  EXPECT_EQ(dict_.GetNextEntry(pron, nullptr), 1);  // nothing remembered yet
  EXPECT_EQ(entry("bed", 1), "b e d");
  EXPECT_EQ(next(), "b a d");
  EXPECT_EQ(next(), "b e d s");
  EXPECT_EQ(next(4), "");
  EXPECT_EQ(entry("Bed", 0), "b i d");  // the prediction; the walk starts at the first entry
  EXPECT_EQ(next(), "b e d");
  EXPECT_EQ(entry("bed", 4, 4), "b i d");
}

TEST_F(CRecoDictTest, DamagedDictionariesFailTheLoad) {
  const std::vector<std::vector<uint8_t>> damaged{
      {0x00, 'A', 0x80},                      // no leading separator
      {0xFF, 'B', 0x80, 0xFF, 'A', 0x80},     // not sorted
      {0xFF, 'A', 0x80, 0xFF, 0xFD, 'B', 0x80},  // prefix longer than the previous word
      {0xFF, 'A', 0x83, 0x41, 0x01},          // edits beyond the end
      {0xFF, 'A', 0x82, 0x05, 0x41},          // edit prefix with no previous edits
      {0xFF, 'A'},                            // no header
      {0xFF, 'A', 'B', 0x80, 0xFF, 0xFF, 'C', 0x80},       // a prefix of one byte
      {0xFF, 'A', 'B', 'C', 0x80, 0xFF, 0xFE, 'A', 0x80},  // "ABA" after "ABC": the rest sorts first
      {0xFF, 'A', 'B', 'C', 0x80, 0xFF, 'A', 'B', 0x80},   // "AB" after "ABC": shorter, same start
      {0xFF, 'A', 'B', 0x80, 0xFF, 0xFE, 0x80, 0xFF, 'A', 0x80},  // "A" after "AB" twice
      {0xFF, 'A', 0x00, 0x80},                // a zero byte in the word
      {0xFF, 'A', 0x81, 0x41, 0x42},          // one edit more than the header counts
      {0xFF, 'A', 0x80, 0x41},                // a letter where the separator belongs
  };
  for (const auto& body : damaged) {
    writeDictionary(body);
    CRecoDict dict;
    EXPECT_EQ(dict.LoadDictionary(folder_.path().string(), "Lang", "Dict", 0), 1);
  }
  // Sound files: the same word again by its whole prefix, a longer word by a prefix, edits that
  // start with the previous entry's, with and without a separator after the last entry.
  const std::vector<std::vector<uint8_t>> sound{
      {0xFF, 'A', 'B', 0x80, 0xFF, 0xFE, 0x80, 0xFF, 0xFE, 'C', 0x80},
      {0xFF, 'A', 'B', 0x82, 0x41, 0x01, 0xFF, 0xFE, 0x82, 0x02, 0x42},
      {0xFF, 'A', 0x80, 0xFF, 'B', 0x80, 0xFF},
  };
  for (const auto& body : sound) {
    writeDictionary(body);
    CRecoDict dict;
    EXPECT_EQ(dict.LoadDictionary(folder_.path().string(), "Lang", "Dict", 0), 0) << body.size();
  }
  writeDictionary({0xFF, 'A', 0x82, 0x41, 0x01, 0xFF, 'A', 'A', 0x81, 0x02});
  CRecoDict dict;
  ASSERT_EQ(dict.LoadDictionary(folder_.path().string(), "Lang", "Dict", 0), 0);
  Pronunciation pron;
  EXPECT_EQ(dict.GetPronEntry("a", 2, pron, nullptr), 4);  // "A" and "AA" are two words
}

TEST_F(CRecoDictTest, TreesOffGiveAnEmptyPrediction) {
  CRecoDict dict;
  ASSERT_EQ(dict.LoadDictionary(folder_.path().string(), "Lang", "Dict", 2), 0);
  Pronunciation pron;
  EXPECT_EQ(dict.GetPronEntry("shed", 0, pron, nullptr), 0);
  EXPECT_TRUE(pron.empty());
  EXPECT_EQ(dict.GetPronEntry("o", 1, pron, nullptr), 0);  // stored as "same as predicted"
  EXPECT_TRUE(pron.empty());
}

TEST(EnglishDictionaryTest, PredictsWordsOutsideTheDictionaryAndReadsItsEntries) {
  CRecoDict dict;
  ASSERT_EQ(dict.LoadDictionary((std::string(PARLORA_RESOURCES_DIR) + "/Data").c_str(), "Lang", "Dict", 0), 0);
  struct Case {
    const char* word;
    int entry;
    const char* phones;
  } cases[] = {
      {"cake", 0, "k ey k"},    {"ship", 0, "sh ih p"},   {"think", 0, "th ih ng k"},
      {"phone", 0, "f ow n"},   {"knock", 0, "n aa k"},   {"city", 0, "s ih t iy"},
      {"teacher", 1, "t iy ch er"}, {"read", 2, "r eh d"}, {"_FILL", 1, "fil"},
  };
  for (const auto& c : cases) {
    Pronunciation pron;
    std::string text;
    EXPECT_EQ(dict.GetPronEntry(c.word, c.entry, pron, &text), 0) << c.word;
    EXPECT_EQ(text, c.phones) << c.word;
  }
}

TEST(DictionaryCodingTest, EditsApplyAsCoded) {
  const Pronunciation p{1, 2, 3};
  struct Case {
    std::string edits;
    Pronunciation expected;
  } cases[] = {
      {"", {1, 2, 3}},
      {"\xC0", {2, 3}},              // delete at 0 (kind 11)
      {std::string("\x00", 1), {2, 3}},  // delete at 0 (kind 00)
      {"\x83\x09", {1, 2, 3, 9}},    // insert at the end
      {"\x41\x07", {1, 7, 3}},       // substitute at 1
      {"\x80\x09\xC1", {9, 2, 3}},   // insert at 0, then delete the old first phone
      {"\xC0\xC1\xC2", {}},          // delete everything
  };
  for (const auto& c : cases) EXPECT_EQ(CRecoDict::applyEdits(p, c.edits), c.expected);
}

TEST(DictionaryCodingTest, EditStringsRoundTrip) {
  uint32_t seed = 12345;
  auto random = [&seed](uint32_t n) {
    seed = seed * 1103515245 + 12345;
    return (seed >> 16) % n;
  };
  for (int i = 0; i < 500; ++i) {
    Pronunciation a, b;
    for (uint32_t k = random(12); k > 0; --k) a.push_back(static_cast<uint8_t>(random(6)));
    for (uint32_t k = random(12); k > 0; --k) b.push_back(static_cast<uint8_t>(random(6)));
    std::string edits;
    ASSERT_TRUE(DictionaryWriter::editString(a, b, edits));
    ASSERT_TRUE(edits.empty() || static_cast<uint8_t>(edits[0]) >= 0x40);
    EXPECT_EQ(CRecoDict::applyEdits(a, edits), b);
  }
  std::string edits;
  EXPECT_FALSE(DictionaryWriter::editString(Pronunciation(70, 1), Pronunciation(70, 2), edits));
}

TEST(DictionaryCodingTest, EntriesShareWordAndEditPrefixes) {
  std::vector<uint8_t> file;
  ASSERT_TRUE(DictionaryWriter::encode({{"AB", ""}, {"ABC", "\x41\x05"}, {"ABC", "\x41\x05\x82\x07"}}, file));
  const std::vector<uint8_t> expected{16, 0, 0, 0, 0xFF, 'A', 'B', 0x80, 0xFF, 0xFE, 'C', 0x82, 0x41,
                                      0x05, 0xFF, 0xFD, 0x83, 0x02, 0x82, 0x07};
  EXPECT_EQ(file, expected);
  EXPECT_FALSE(DictionaryWriter::encode({{"B", ""}, {"A", ""}}, file));
}

}  // namespace c_reco_dict_test
