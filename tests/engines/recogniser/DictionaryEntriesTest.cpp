#include "engines/recogniser/compiler/DictionaryEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "CompilerFixture.h"
#include "engines/recogniser/compiler/DictionaryWriter.h"

using namespace compiler_test;

namespace dictionary_entries_test {

class DictionaryEntriesTest : public ::testing::Test {
 protected:
  // A few hundred words sharing long prefixes, some with several pronunciations, whose edits
  // share prefixes with the entry before: searches cross many checkpoints.
  static std::vector<DictionaryWriter::Entry> manyEntries() {
    std::vector<DictionaryWriter::Entry> entries;
    for (char a = 'A'; a <= 'F'; ++a) {
      for (char b = 'A'; b <= 'Z'; ++b) {
        for (int n = 1; n <= 3; ++n) {
          const std::string word = std::string("PRE") + a + std::string(static_cast<size_t>(n), b);
          const int prons = 1 + (a + b + n) % 3;
          for (int k = 0; k < prons; ++k) {
            std::string edits;
            if ((b + n) % 4 != 0) {
              edits = std::string("\x41\x05", 2) + std::string(static_cast<size_t>(k), '\xC2');
            }
            entries.push_back({word, edits});
          }
        }
      }
    }
    return entries;
  }
  std::string write(const std::vector<DictionaryWriter::Entry>& entries) {
    std::vector<uint8_t> file;
    EXPECT_TRUE(DictionaryWriter::encode(entries, file));
    const std::string path = (folder_.path() / "dict.bin").string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return path;
  }
  // The edits of every entry of `word`, in order.
  static std::vector<std::string> editsOf(const DictionaryEntries& dict, const std::string& word) {
    std::vector<std::string> out;
    for (auto e = dict.first(word); e; e = dict.nextOfSameWord(*e)) {
      EXPECT_EQ(e->word, word);
      out.push_back(e->edits);
    }
    return out;
  }
  TempFolder folder_;
};

TEST_F(DictionaryEntriesTest, FindsEveryEntryOfEveryWordAndNothingElse) {
  const auto entries = manyEntries();
  auto dict = DictionaryEntries::load(write(entries));
  ASSERT_TRUE(dict);
  for (size_t i = 0; i < entries.size();) {
    std::vector<std::string> expected;
    size_t j = i;
    for (; j < entries.size() && entries[j].word == entries[i].word; ++j) {
      expected.push_back(entries[j].edits);
    }
    EXPECT_EQ(editsOf(*dict, entries[i].word), expected) << entries[i].word;
    i = j;
  }
  for (const char* absent : {"A", "PRE", "PREA", "PREAAAAA", "PREFZZZZ", "PREG", "Z"}) {
    EXPECT_FALSE(dict->first(absent)) << absent;
  }
}

TEST_F(DictionaryEntriesTest, ARewrittenFileIsReadAgainAndAnUnchangedOneShared) {
  const std::string path = write({{"AB", std::string("\x41\x05", 2)}, {"CD", ""}});
  auto first = DictionaryEntries::load(path);
  ASSERT_TRUE(first);
  EXPECT_EQ(DictionaryEntries::load(path), first);
  write({{"AB", std::string("\x41\x06", 2)}, {"CD", ""}});  // same length, other bytes
  auto second = DictionaryEntries::load(path);
  ASSERT_TRUE(second);
  EXPECT_EQ(editsOf(*second, "AB"), std::vector<std::string>{std::string("\x41\x06", 2)});
  EXPECT_EQ(editsOf(*first, "AB"), std::vector<std::string>{std::string("\x41\x05", 2)});
  std::ofstream(path, std::ios::binary | std::ios::trunc).write("\x02\0\0\0\xFF", 5);  // short
  EXPECT_FALSE(DictionaryEntries::load(path));
}

// Words longer than the longest prefix an entry can keep (128 bytes) repeat the rest of the
// previous word in their own bytes: they are found, and an order broken after the kept prefix is
// refused.
TEST_F(DictionaryEntriesTest, LongWordsAreFoundAndTheirOrderChecked) {
  const std::string a140(140, 'A'), a150(150, 'A');
  const auto dict = DictionaryEntries::load(
      write({{a140 + "A", ""}, {a150 + "B", ""}, {a150 + "B", std::string("\x42", 1)},
             {a140 + "B", std::string("\x41\x05", 2)}}));
  ASSERT_TRUE(dict);
  EXPECT_EQ(editsOf(*dict, a140 + "A"), std::vector<std::string>{""});
  EXPECT_EQ(editsOf(*dict, a140 + "B"), std::vector<std::string>{std::string("\x41\x05", 2)});
  EXPECT_EQ(editsOf(*dict, a150 + "B"), (std::vector<std::string>{"", "\x42"}));
  EXPECT_FALSE(dict->first(a140));
  EXPECT_FALSE(dict->first(a150));

  // The second word's last letter made one that sorts before the first: "A" x 140 + "@".
  std::vector<uint8_t> file;
  ASSERT_TRUE(DictionaryWriter::encode({{a140 + "A", ""}, {a140 + "B", ""}}, file));
  const auto last = std::find(file.rbegin(), file.rend(), static_cast<uint8_t>('B'));
  ASSERT_NE(last, file.rend());
  *last = '@';
  const std::string path = (folder_.path() / "unsorted.bin").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  EXPECT_FALSE(DictionaryEntries::load(path));
}

// Words of several hundred letters, each longer than the last (the check's word buffer must hold
// the longest), read back whole, and an order broken in the letters of the longest is refused all
// the same. ("B" x n + "A" sorts before "B" x m + "A" for n < m.)
TEST_F(DictionaryEntriesTest, WordsOfHundredsOfLettersAreFoundAndChecked) {
  const std::string b300(300, 'B'), b700(700, 'B'), b2000(2000, 'B');
  const std::vector<DictionaryWriter::Entry> entries{{b300 + "A", ""},
                                                     {b700 + "A", std::string("\x41\x05", 2)},
                                                     {b2000 + "A", ""},
                                                     {b2000 + "A", "\x42"},
                                                     {"C", ""}};
  const auto dict = DictionaryEntries::load(write(entries));
  ASSERT_TRUE(dict);
  EXPECT_EQ(editsOf(*dict, b300 + "A"), std::vector<std::string>{""});
  EXPECT_EQ(editsOf(*dict, b700 + "A"), std::vector<std::string>{std::string("\x41\x05", 2)});
  EXPECT_EQ(editsOf(*dict, b2000 + "A"), (std::vector<std::string>{"", "\x42"}));
  EXPECT_EQ(editsOf(*dict, "C"), std::vector<std::string>{""});
  EXPECT_FALSE(dict->first(b2000));

  // The longest word's letter 500 made one that sorts before the word ahead of it.
  std::vector<uint8_t> file;
  ASSERT_TRUE(DictionaryWriter::encode({{b700 + "A", ""}, {b2000 + "A", ""}}, file));
  const auto firstWordEnd = std::find(file.begin() + 5, file.end(), static_cast<uint8_t>('A'));
  const auto rest = std::search_n(firstWordEnd, file.end(), 1000, static_cast<uint8_t>('B'));
  ASSERT_NE(rest, file.end());
  rest[500 - 128] = '@';  // the rest follows the 128 letters the entry keeps of the word before
  const std::string path = (folder_.path() / "unsorted-long.bin").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  EXPECT_FALSE(DictionaryEntries::load(path));
  rest[500 - 128] = 'B';
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  EXPECT_TRUE(DictionaryEntries::load(path));
}

}  // namespace dictionary_entries_test
