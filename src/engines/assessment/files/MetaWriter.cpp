/*
 * Turns words and their phones into the bytes of a sentence meta: 16-bit header fields, letter
 * positions, phone starts, phone ends, weights, then text. write() gathers positions, phone
 * pointers and text in word order and tests the positions before it emits a byte. Numbers go out
 * low byte first. A failed check throws, so a partial result is never returned.
 */
#include "engines/assessment/files/MetaWriter.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engines/assessment/files/MetaResult.h"

namespace assess {

namespace {

constexpr std::uint8_t kSeparator = ' ';

void Put16(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto u = static_cast<std::uint16_t>(value);
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((u >> shift) & 0xFF));
    }
}

// Goes through unsigned arithmetic because signed overflow is undefined; the parser's 32-bit
// addition wraps back to the original value.
std::int32_t SubtractWrapping(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int16_t WeightQ13(double weight) {
    const double q13 = std::round(weight * 8192.0);
    // The negated test also rejects NaN, which fails both comparisons. 1.0 gives 8192 and -4.0
    // just fits as -32768, but 4.0 gives 32768 and throws.
    if (!(q13 >= std::numeric_limits<std::int16_t>::min() && q13 <= std::numeric_limits<std::int16_t>::max())) {
        throw std::invalid_argument("phone weight outside the Q13 range");
    }
    return static_cast<std::int16_t>(q13);
}

// Letter positions of one word: its phones' first letters (1-based) and then
// its chunk length. The phones must tile the end of the word.
void AppendPositions(const MetaWriter::Word& word, std::vector<std::int32_t>& positions) {
    std::string covered;
    for (const auto& phone : word.phones) {
        covered += phone.letters;
    }
    // The size test comes first: without it the subtraction would wrap when the phones have more
    // letters than the word.
    if (covered.size() > word.text.size() || word.text.compare(word.text.size() - covered.size(), covered.size(), covered) != 0) {
        throw std::invalid_argument("the phones of \"" + word.text + "\" do not run to the end of the word");
    }
    // Letters before the first phone may stay uncovered: "school" with phones "oo" and "l" gives
    // positions 4 and 6, then 7 as its chunk length.
    auto position = static_cast<std::int32_t>(word.text.size() - covered.size() + 1);
    for (const auto& phone : word.phones) {
        positions.push_back(position);
        position += static_cast<std::int32_t>(phone.letters.size());
    }
    positions.push_back(static_cast<std::int32_t>(word.text.size() + 1));
}

// The parser tells words from phones by the positions alone: check that it
// reads back the layout intended.
void CheckReadBack(const std::vector<MetaWriter::Word>& words, const std::vector<std::int32_t>& positions) {
    std::size_t k = 0;
    for (const auto& word : words) {
        for (std::size_t p = 0; p <= word.phones.size(); ++p, ++k) {
            // An entry counts as a word when the next position is smaller or there is none. After
            // "cat" (1, 2, 3, 4) a word starting at 1 is fine, but one whose first phone is at
            // letter 5 would turn the 4 into a phone, so it throws.
            const bool isWord = k + 1 == positions.size() || positions[k + 1] < positions[k];
            if (isWord != (p == word.phones.size())) {
                throw std::invalid_argument("the letter positions of \"" + word.text + "\" would read back as another layout");
            }
        }
    }
}

}  // namespace

std::vector<std::uint8_t> MetaWriter::write(const std::vector<Word>& words, const MetaScrambling& scrambling) {
    std::vector<std::int32_t> positions;
    std::vector<const Phone*> phones;
    std::string text;
    for (const auto& word : words) {
        AppendPositions(word, positions);
        for (const auto& phone : word.phones) {
            phones.push_back(&phone);
        }
        text += word.text;
        text += static_cast<char>(kSeparator);
    }
    CheckReadBack(words, positions);
    const auto w = static_cast<std::int64_t>(words.size());
    const auto p = static_cast<std::int64_t>(phones.size());
    // Bounding the sum also bounds the difference P - W, so both counts fit in 16 bits.
    if (p + w > std::numeric_limits<std::int16_t>::max()) {
        throw std::invalid_argument("too many words and phones");
    }
    std::vector<std::uint8_t> out;
    Put16(out, kMetaVersion);
    Put16(out, 0);
    // Put16 keeps the low 16 bits, so a negative difference is fine: 4 - 7919 = -7915 is stored as
    // 57621, and adding 7919 in 16 bits gives 4 again.
    Put16(out, static_cast<std::int32_t>(p + w) - scrambling.firstCount);
    Put16(out, static_cast<std::int32_t>(p - w) - scrambling.secondCount);
    for (std::int32_t position : positions) {
        Put32(out, position);
    }
    for (const Phone* phone : phones) {
        Put32(out, SubtractWrapping(phone->start, scrambling.startSample));
    }
    for (const Phone* phone : phones) {
        Put32(out, SubtractWrapping(phone->end, scrambling.endSample));
    }
    for (const Phone* phone : phones) {
        Put16(out, WeightQ13(phone->weight));
    }
    for (char c : text) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) - scrambling.text));
    }
    return out;
}

}  // namespace assess
