/*
 * Exercises the meta parser with bytes produced by MetaWriter, first as written and then cut
 * short, altered or pushed past the record limits. Parsing undoes the scrambling constants, builds
 * words and phones in a chain block, and derives frames and word spans from the phone samples. It
 * also rewrites the text inside the input buffer, so the same bytes cannot be parsed twice with
 * the same result. The scrambling constants are shared by writer and parser, and a test that
 * changes them has to put them back.
 */
#include "engines/assessment/files/MetaResult.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/assessment/memory/ChainScope.h"
#include "engines/assessment/files/MetaScrambling.h"
#include "engines/assessment/files/MetaWriter.h"

namespace assess {
namespace meta_result_test {

using Word = MetaWriter::Word;
using Phone = MetaWriter::Phone;

// "GOOD MORNING" with a word whose first phone does not begin at letter 1.
std::vector<Word> Sentence() {
    return {
        {"GOOD", {{"G", 1200, 1900, 1.0}, {"OO", 1900, 2600, 0.5}, {"D", 2600, 3000, 1.25}}},
        {"XMORNING", {{"MOR", 3100, 4000, 1.0}, {"NING", 4000, 5200, -0.75}}},
    };
}

class MetaResultTest : public ::testing::Test {
protected:
    // The parser needs writable bytes because it corrects the text in place. Keeping them in
    // buffer_ leaves the caller's vector untouched and the bytes alive after the call, until the
    // next Parse replaces them.
    MetaResult* Parse(std::vector<std::uint8_t> bytes) {
        buffer_ = std::move(bytes);
        return ParseMeta_f(buffer_.data(), static_cast<std::int32_t>(buffer_.size()));
    }
    ChainScope scope_;
    std::vector<std::uint8_t> buffer_;
};

TEST_F(MetaResultTest, WrittenMetaReadsBackWordsPhonesAndBoundaries) {
    MetaResult* meta = Parse(MetaWriter::write(Sentence()));
    ASSERT_NE(meta, nullptr);
    ASSERT_EQ(meta->wordCount, 2);
    ASSERT_EQ(meta->phoneCount, 5);
    EXPECT_EQ(meta->ownsInline, 1);
    EXPECT_STREQ(meta->words[0].text, "GOOD");
    EXPECT_STREQ(meta->words[1].text, "XMORNING");
    const char* texts[] = {"G", "OO", "D", "MOR", "NING"};
    const std::int32_t starts[] = {1200, 1900, 2600, 3100, 4000};
    const std::int32_t ends[] = {1900, 2600, 3000, 4000, 5200};
    // These weights are exact multiples of 1/8192, so storing them in Q13 loses nothing; 1.25 is
    // 10240.
    const float weights[] = {1.0f, 0.5f, 1.25f, 1.0f, -0.75f};
    for (int p = 0; p < 5; ++p) {
        EXPECT_STREQ(meta->phones[p].text, texts[p]);
        EXPECT_EQ(meta->phones[p].startSample, starts[p]);
        EXPECT_EQ(meta->phones[p].endSample, ends[p]);
        EXPECT_FLOAT_EQ(meta->phones[p].weight, weights[p]);
        EXPECT_EQ(meta->phones[p].startFrame, Sample2Frame(starts[p]));
        EXPECT_EQ(meta->phones[p].endFrame, Sample2Frame(ends[p]));
    }
    // A word's span runs from the phone at its first letter to the end of its last phone: "G"
    // starts at 1200 and "D" ends at 3000.
    EXPECT_EQ(meta->words[0].startSample, 1200);
    EXPECT_EQ(meta->words[0].endSample, 3000);
    // "XMORNING" starts at its second letter: it keeps the previous word's start.
    EXPECT_EQ(meta->words[1].startSample, 1200);
    EXPECT_EQ(meta->words[1].endSample, 5200);
    EXPECT_EQ(meta->words[1].endFrame, Sample2Frame(5200));
    FreeMetaResult(meta);
    EXPECT_EQ(scope_.chain().blockCount(), 0u);
}

TEST_F(MetaResultTest, StoredFieldsAreScrambledWithTheConfiguredConstants) {
    const std::vector<std::uint8_t> bytes = MetaWriter::write(Sentence());
    const std::string plain = "GOOD XMORNING ";
    // The text closes the meta, with a space after each word, so the last 14 bytes are the
    // scrambled form of plain.
    const std::string stored(bytes.end() - static_cast<std::ptrdiff_t>(plain.size()), bytes.end());
    EXPECT_NE(stored, plain);
    MetaScrambling other = MetaScrambling::current();
    other.text = static_cast<std::uint8_t>(other.text + 1);
    other.startSample += 5;
    MetaScrambling::configure(other);
    MetaResult* meta = Parse(bytes);
    // The constants are static state, so the defaults return before the first assertion; a failing
    // ASSERT leaves the test at once and would otherwise pass the altered values on to later
    // tests.
    MetaScrambling::configure(MetaScrambling{});
    ASSERT_NE(meta, nullptr);
    EXPECT_STRNE(meta->words[0].text, "GOOD");
    // The parser adds its constant to the stored sample, so a constant raised by 5 turns 1200 into
    // 1205.
    EXPECT_EQ(meta->phones[0].startSample, 1205);
}

TEST_F(MetaResultTest, ParsingCorrectsTheTextInPlace) {
    std::vector<std::uint8_t> bytes = MetaWriter::write(Sentence());
    std::vector<std::uint8_t> copy = bytes;
    ASSERT_NE(ParseMeta_f(copy.data(), static_cast<std::int32_t>(copy.size())), nullptr);
    MetaResult* again = ParseMeta_f(copy.data(), static_cast<std::int32_t>(copy.size()));
    ASSERT_NE(again, nullptr);  // corrected twice: the texts are no longer the words
    EXPECT_STRNE(again->words[0].text, "GOOD");
}

TEST_F(MetaResultTest, WordsWithoutPhonesAndEmptyPhonesFollowTheRunningSpan) {
    // Phones that share a position give an empty text (and both begin the
    // word, so the later one sets its start); a word without phones keeps the
    // running span of the word before it.
    std::vector<Word> words = {
        {"AB", {{"", 800, 900, 1.0}, {"AB", 900, 1600, 1.0}}},
        {"C", {}},
    };
    MetaResult* meta = Parse(MetaWriter::write(words));
    ASSERT_NE(meta, nullptr);
    EXPECT_STREQ(meta->phones[0].text, "");
    EXPECT_STREQ(meta->phones[1].text, "AB");
    EXPECT_EQ(meta->words[0].startSample, 900);
    EXPECT_EQ(meta->words[1].startSample, 900);
    EXPECT_EQ(meta->words[1].endSample, 1600);
}

TEST_F(MetaResultTest, WriterRefusesLayoutsTheFormatCannotHold) {
    EXPECT_THROW(MetaWriter::write({{"GOOD", {{"G", 0, 1}, {"D", 1, 2}}}}), std::invalid_argument);  // gap
    EXPECT_THROW(MetaWriter::write({{"GOOD", {{"GO", 0, 1}}}}), std::invalid_argument);  // stops early
    // "A" then a word whose first phone starts at letter 2: read back as a phone of "A".
    EXPECT_THROW(MetaWriter::write({{"A", {}}, {"XYZ", {{"YZ", 0, 1}}}}), std::invalid_argument);
    EXPECT_THROW(MetaWriter::write({{"A", {{"A", 0, 1, 5.0}}}}), std::invalid_argument);  // weight beyond Q13
}

// The cases fit (sample - 120) / 80 rounded up, with a floor of 1: 200 gives 1, 201 gives 81 / 80
// and so 2, and 8120 gives 100.
TEST_F(MetaResultTest, Sample2FrameRoundsUpFromTheFirstFullFrame) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {{-5, 1},  {0, 1},   {120, 1}, {200, 1},
                                                           {201, 2}, {280, 2}, {281, 3}, {8120, 100}};
    for (const auto& [sample, frame] : cases) {
        EXPECT_EQ(Sample2Frame(sample), frame) << sample;
    }
}

TEST_F(MetaResultTest, CreateAndFreeUseOneBlockWhenInline) {
    MetaResult* meta = CreateMetaResultall(3, 7);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(scope_.chain().blockCount(), 1u);
    // Phone 6 is the last of the seven, so this also checks that zeroing reaches the end of the
    // block.
    EXPECT_EQ(meta->phones[6].startSample, 0);
    EXPECT_EQ(meta->spare1, 0);
    FreeMetaResult(meta);
    FreeMetaResult(nullptr);
    EXPECT_EQ(scope_.chain().blockCount(), 0u);
    scope_.chain().setLimit(16);
    EXPECT_EQ(CreateMetaResultall(3, 7), nullptr);
    EXPECT_TRUE(chain_error());
}

// Offsets of the tables of Sentence() (W = 2, P = 5).
constexpr std::size_t kPositions = 8;
// There are W + P = 7 positions of four bytes, which puts the start samples at 36.
constexpr std::size_t kStarts = kPositions + 4 * 7;
constexpr std::size_t kEnds = kStarts + 4 * 5;
constexpr std::size_t kWeights = kEnds + 4 * 5;
// Weights take two bytes each, unlike the four-byte samples, so the text begins at 76 + 10 = 86
// and the whole meta is 100 bytes long.
constexpr std::size_t kText = kWeights + 2 * 5;

TEST_F(MetaResultTest, MetasCutAtAnyPointAreRefused) {
    const std::vector<std::uint8_t> full = MetaWriter::write(Sentence());
    ASSERT_EQ(full.size(), kText + std::string("GOOD XMORNING ").size());
    // Lengths 0 to 98 are tried. At 99 only the final separator is missing and no letter is lost,
    // so that length is left out.
    for (std::size_t cut = 0; cut < full.size() - 1; ++cut) {  // the last byte is a separator
        std::vector<std::uint8_t> bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(Parse(bytes), nullptr) << "cut at " << cut;
    }
    EXPECT_EQ(ParseMeta_f(nullptr, 0), nullptr);
}

// One overwrite of the low width bytes of value at a byte offset into the meta.
struct Poke {
    std::size_t offset;
    std::int32_t value;
    int width;
};

// The pokes of a case are applied together, which lets two count fields change in step.
struct Corruption {
    const char* what;
    std::vector<Poke> pokes;
};

// Writes the lowest byte first. The cast to unsigned gives negative values their two's complement
// bytes, so -1 with width 2 becomes FF FF. The offset plus the width must stay inside the vector.
void Apply(std::vector<std::uint8_t>& bytes, const Poke& poke) {
    for (int b = 0; b < poke.width; ++b) {
        bytes[poke.offset + static_cast<std::size_t>(b)] =
            static_cast<std::uint8_t>((static_cast<std::uint32_t>(poke.value) >> (8 * b)) & 0xFF);
    }
}

TEST_F(MetaResultTest, CorruptFieldsAreRefused) {
    const std::vector<std::uint8_t> good = MetaWriter::write(Sentence());
    const MetaScrambling& s = MetaScrambling::current();
    // Scrambled fields are written as the wanted value minus its constant, so the parser sees the
    // wanted value. The first count is W + P and the second is P: 8 against 5 contradicts the
    // tables, while 5 against 5 leaves no words.
    const Corruption cases[] = {
        {"version 4", {{0, 4, 2}}},
        {"count fields that disagree", {{4, 7 - s.firstCount + 1, 2}}},
        {"no words", {{4, 5 - s.firstCount, 2}, {6, 5 - s.secondCount, 2}}},
        {"a phone position of 0", {{kPositions, 0, 4}}},
        {"a phone running past the text", {{kPositions + 4 * 6, 12, 4}}},
        {"a word chunk past the text", {{kPositions + 4 * 6, 10, 4}}},
        {"a negative start sample", {{kStarts, -1 - s.startSample, 4}}},
        {"an end before its start", {{kEnds, 1000 - s.endSample, 4}}},
    };
    for (const auto& c : cases) {
        // A fresh copy per case keeps one corruption from hiding behind another.
        std::vector<std::uint8_t> bytes = good;
        for (const Poke& poke : c.pokes) {
            Apply(bytes, poke);
        }
        EXPECT_EQ(Parse(bytes), nullptr) << c.what;
    }
}

// Builds count equal words whose phones take one letter each. phonesEach must lie between 1 and
// the length of the text, since the last phone is always accessed.
std::vector<Word> Words(int count, const std::string& text, int phonesEach) {
    std::vector<Word> words;
    for (int w = 0; w < count; ++w) {
        Word word{text, {}};
        for (int p = 0; p < phonesEach; ++p) {
            word.phones.push_back({text.substr(static_cast<std::size_t>(p), 1), 100 * p, 100 * p + 100, 1.0});
        }
        // The last phone takes all remaining letters, because the writer refuses phones that stop
        // before the word ends. For "AB" with one phone, "A" becomes "AB".
        word.phones.back().letters = text.substr(static_cast<std::size_t>(phonesEach - 1));
        words.push_back(word);
    }
    return words;
}

// Accepted and refused cases sit one step apart: 30 words, 19 letters in a word, 15 phones in a
// word and 9 letters in a phone are the largest that pass. The 19-letter word is split 9 + 9 + 1
// so that the phone limit does not interfere.
TEST_F(MetaResultTest, RecordLimitsAreEnforced) {
    struct Case {
        const char* what;
        std::vector<Word> words;
        bool accepted;
    };
    const std::string letters19(19, 'A');
    const Case cases[] = {
        {"30 words", Words(30, "AB", 1), true},
        {"31 words", Words(31, "AB", 1), false},
        {"19 letters", {{letters19, {{letters19.substr(0, 9), 0, 1}, {letters19.substr(9, 9), 1, 2}, {"A", 2, 3}}}}, true},
        {"20 letters", {{letters19 + "A", {{"A", 0, 1}}}}, false},
        {"15 phones", Words(1, "ABCDEFGHIJKLMNO", 15), true},
        {"16 phones", Words(1, "ABCDEFGHIJKLMNOP", 16), false},
        {"9-letter phone", {{"ABCDEFGHI", {{"ABCDEFGHI", 0, 1}}}}, true},
        {"10-letter phone", {{"ABCDEFGHIJ", {{"ABCDEFGHIJ", 0, 1}}}}, false},
    };
    for (const auto& c : cases) {
        MetaResult* meta = Parse(MetaWriter::write(c.words));
        EXPECT_EQ(meta != nullptr, c.accepted) << c.what;
    }
}

}  // namespace meta_result_test
}  // namespace assess
