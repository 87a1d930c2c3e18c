// The application's English language: every word of the full pronunciation dictionary, the demo
// lessons' own pronunciations, and letter trees that spell words they never learnt from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "CompilerFixture.h"
#include "engines/recogniser/compiler/CRecoDict.h"
#include "engines/recogniser/compiler/CallFlex.h"
#include "langkit/DictionaryLanguage.h"
#include "support/TestPaths.h"

#include <nlohmann/json.hpp>

namespace shipped_language_test {

// `phones` is compared as a whole string, so the single spaces between phones matter.
struct Spoken {
  const char* word;
  const char* phones;
};

// std::toupper is undefined for negative values, which a plain char can hold for bytes above 127;
// hence the cast to unsigned char.
std::string upperCase(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class ShippedLanguageTest : public ::testing::Test {
 protected:
  // Googletest builds a new fixture for each test, so each one loads the dictionary afresh. The
  // fatal assertion keeps a test body from running on a dictionary that failed to load.
  void SetUp() override {
    ASSERT_EQ(dict_.LoadDictionary(dataFolder(), "Lang", "Dict", 0), 0);
  }
  static std::string dataFolder() { return std::string(PARLORA_RESOURCES_DIR) + "/Data"; }
  // Entry 0 is the letter trees' prediction, entry 1 the dictionary's first pronunciation.
  std::string entry(const std::string& word, int number, int expected = 0) {
    Pronunciation pron;
    std::string text;
    // Not fatal, since the function returns a string: after a failed lookup the caller's own
    // comparison still runs on whatever text came back.
    EXPECT_EQ(dict_.GetPronEntry(word, number, pron, &text), expected) << word;
    return text;
  }

  CRecoDict dict_;
};

TEST_F(ShippedLanguageTest, EverydayWordsBeyondTheDemoLessonsHaveTheirDictionaryPronunciation) {
  const Spoken words[] = {{"shoe", "sh uw"},      {"eye", "ay"},           {"tie", "t ay"},
                          {"right", "r ay t"},     {"cow", "k aw"},         {"fly", "f l ay"},
                          {"train", "t r ey n"},   {"moon", "m uw n"},      {"coat", "k ow t"},
                          {"pepper", "p eh p er"}, {"winter", "w ih n t er"}, {"photograph", "f ow t ah g r ae f"}};
  // Words are looked up in lower case here and in upper case in the next test, so both must find
  // their entry.
  for (const auto& w : words) EXPECT_EQ(entry(w.word, 1), w.phones) << w.word;
}

TEST_F(ShippedLanguageTest, TheDemoLessonsKeepTheirOwnPronunciations) {
  // The description comes from the source tree while dict_ was loaded from the resources folder,
  // so the test also fails if the two have drifted apart.
  std::ifstream in(std::string(PARLORA_SOURCE_DIR) + "/resources/Data/english-language.json");
  const auto described = nlohmann::json::parse(in);
  std::map<std::string, std::vector<std::string>> own;  // spelling -> pronunciations in order
  for (const auto& [spelling, prons] : described.at("language").at("words").items()) {
    // A word's value is either one pronunciation or an array of them; wrapping the single one lets
    // the same loop handle both. Spellings that differ only in case end up under one key.
    for (const auto& p : prons.is_array() ? prons : nlohmann::json::array({prons})) {
      own[upperCase(spelling)].push_back(p.get<std::string>());
    }
  }
  // Without this, an empty word list would pass, as the loop below would check nothing.
  ASSERT_GT(own.size(), 100u);
  for (const auto& [spelling, prons] : own) {
    int count = 0;
    ASSERT_EQ(dict_.GetNumberEntries(spelling, count), 0) << spelling;
    // The count must match exactly, so the full dictionary may not add a pronunciation to a word
    // that the lessons define. The lesson's first one must be entry 1.
    EXPECT_EQ(count, static_cast<int>(prons.size())) << spelling;
    EXPECT_EQ(entry(spelling, 1), prons.front()) << spelling;
  }
}

TEST_F(ShippedLanguageTest, LetterTreesSpellEverydayWordsTheyNeverLearntFrom) {
  // Silent final e, "-er" without a doubled r, vowel pairs and consonant pairs.
  const Spoken words[] = {
      {"winter", "w ih n t er"},  {"mother", "m ah dh er"}, {"number", "n ah m b er"}, {"dancer", "d ae n s er"},
      {"side", "s ay d"},         {"bike", "b ay k"},        {"white", "w ay t"},         {"team", "t iy m"},
      {"cheap", "ch iy p"},       {"look", "l uh k"},        {"room", "r uw m"},          {"spoon", "s p uw n"},
      {"wheel", "w iy l"},        {"knee", "n iy"},          {"knife", "n ay f"},         {"song", "s ao ng"},
      {"church", "ch er ch"},     {"mouth", "m aw th"},      {"fly", "f l ay"},           {"milk", "m ih l k"},
      {"desk", "d eh s k"},       {"truck", "t r ah k"},     {"warm", "w ao r m"}};
  for (const auto& w : words) {
    // A word the trees had learnt from would prove nothing about spelling new ones, so a change in
    // which words are held out fails here first.
    EXPECT_TRUE(DictionaryLanguage::heldOut(upperCase(w.word))) << w.word << " was learnt from";
    EXPECT_EQ(entry(w.word, 0), w.phones) << w.word;
  }
}

// The trees are not a dictionary: on short everyday words of irregular spelling some come out wrong (today
// shoe, red and huge). Most must still come out whole.
TEST_F(ShippedLanguageTest, LetterTreesSpellMostIrregularShortWordsTheyNeverLearntFrom) {
  const Spoken words[] = {{"shoe", "sh uw"}, {"red", "r eh d"},   {"huge", "hh y uw jh"}, {"winter", "w ih n t er"},
                          {"side", "s ay d"}, {"team", "t iy m"}, {"knee", "n iy"},       {"fly", "f l ay"},
                          {"milk", "m ih l k"}, {"song", "s ao ng"}};
  int whole = 0;
  for (const auto& w : words) {
    EXPECT_TRUE(DictionaryLanguage::heldOut(upperCase(w.word))) << w.word << " was learnt from";
    // The comparison adds 1 for a match and 0 otherwise, so a wrong word lowers the total without
    // failing by itself.
    whole += entry(w.word, 0) == w.phones;
  }
  // Three wrong words out of ten leave exactly 7, so there is no slack: one more wrong word fails
  // the test.
  EXPECT_GE(whole, 7) << "of " << std::size(words);
}

TEST_F(ShippedLanguageTest, WordsNothingCanPronounceAreRefusedNotCompiledEmpty) {
  compiler_test::TempFolder out;
  // Two words contain a two-byte UTF-8 letter, and two have no letters at all. The grammar also
  // offers _FILL, so it would still have a path if the word were silently dropped; the compiler
  // must return 2 instead.
  for (const char* word : {"caf\xC3\xA9", "na\xC3\xAFve", "'", "--"}) {
    const std::string grammar = std::string("start(_S). _S --->  ") + word + " | _FILL.";
    EXPECT_EQ(CallFlex(dataFolder().c_str(), grammar.c_str(), (out.path().string() + "/").c_str(), "Lang"), 2)
        << word;
  }
  // The counterpart to the loop above: a grammar of the same shape with a made-up but spellable
  // word returns 0, so the refusals are due to the words and not to the grammar or the folders.
  const std::string known = "start(_S). _S --->  plok | _FILL.";  // spelt by the trees alone
  EXPECT_EQ(CallFlex(dataFolder().c_str(), known.c_str(), (out.path().string() + "/").c_str(), "Lang"), 0);
}

}  // namespace shipped_language_test
