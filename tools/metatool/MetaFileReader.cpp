/*
 * Decodes the bytes of a meta file by first working out where its tables lie and then walking the
 * position table once. Locate undoes the scrambling of the two counts and derives every table
 * offset from them; read then relies on those offsets being inside the file. Phones and words
 * share one position table, and a drop in the positions marks where a word ends.
 */
#include "MetaFileReader.h"

namespace {

// Assembles a little-endian number byte by byte and sign-extends it from its width: FF FF with
// width 2 gives -1. The caller must make sure the bytes exist.
std::int64_t Signed(const std::vector<std::uint8_t>& bytes, std::size_t offset, int width) {
    std::uint64_t value = 0;
    for (int b = 0; b < width; ++b) {
        value |= std::uint64_t{bytes[offset + static_cast<std::size_t>(b)]} << (8 * b);
    }
    return width == 2 ? static_cast<std::int16_t>(value) : static_cast<std::int32_t>(value);
}

struct Layout {
    std::int64_t words = 0;
    std::int64_t phones = 0;
    std::size_t positions = 8;
    std::size_t starts = 0;
    std::size_t ends = 0;
    std::size_t weights = 0;
    std::size_t text = 0;
};

bool Locate(const std::vector<std::uint8_t>& bytes, const assess::MetaScrambling& s, Layout& layout,
            std::string& error) {
    if (bytes.size() < 8 || Signed(bytes, 0, 2) != 5) {
        error = "not a meta file of version 5";
        return false;
    }
    // The header holds words + phones and phones - words, each less its constant. Sum 4 and
    // difference 2 give (4 - 2) / 2 = 1 word and 2 + 1 = 3 phones.
    const auto sum = static_cast<std::int16_t>(Signed(bytes, 4, 2) + s.firstCount);
    const auto difference = static_cast<std::int16_t>(Signed(bytes, 6, 2) + s.secondCount);
    layout.words = (sum - difference) / 2;
    layout.phones = difference + layout.words;
    // The last test catches a sum and difference of unlike parity: 5 and 2 give 1 word and 3
    // phones, which make 4, not 5.
    if (layout.words < 0 || layout.phones < 0 || layout.words + layout.phones != sum) {
        error = "inconsistent word and phone counts";
        return false;
    }
    // With 1 word and 3 phones the tables start at 8 (positions), 24 (starts), 36 (ends) and 48
    // (weights), and the text at 54.
    layout.starts = layout.positions + static_cast<std::size_t>(4 * (layout.words + layout.phones));
    layout.ends = layout.starts + static_cast<std::size_t>(4 * layout.phones);
    layout.weights = layout.ends + static_cast<std::size_t>(4 * layout.phones);
    layout.text = layout.weights + static_cast<std::size_t>(2 * layout.phones);
    if (layout.text > bytes.size()) {
        error = "file shorter than its tables";
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<assess::MetaWriter::Word>> MetaFileReader::read(const std::vector<std::uint8_t>& bytes,
                                                                          const assess::MetaScrambling& s,
                                                                          std::string& error) {
    Layout layout;
    if (!Locate(bytes, s, layout, error)) {
        return std::nullopt;
    }
    std::string text;
    for (std::size_t i = layout.text; i < bytes.size(); ++i) {
        text += static_cast<char>(static_cast<std::uint8_t>(bytes[i] + s.text));
    }
    const std::int64_t entries = layout.words + layout.phones;
    auto position = [&](std::int64_t k) { return Signed(bytes, layout.positions + static_cast<std::size_t>(4 * k), 4); };
    // The last element is the word being filled; its phones arrive before its own entry, which
    // closes it and opens the next.
    std::vector<assess::MetaWriter::Word> words(1);
    std::int64_t chunk = 0;
    std::int64_t phone = 0;
    for (std::int64_t k = 0; k < entries; ++k) {
        const std::int64_t v = position(k);
        // Positions count from 1 within a word, and a word's entry is its length + 1. "GOOD" split
        // G-OO-D has 1, 2, 4, 5: OO covers letters [1, 3), and 5 is the word because the table
        // ends or restarts lower after it.
        const bool isWord = k + 1 == entries || position(k + 1) < v;
        const std::int64_t to = isWord ? v - 1 : position(k + 1) - 1;  // letters [from, to)
        const std::int64_t from = isWord ? 0 : v - 1;
        // A position below 1 fails here too, so chunk always moves forward; the phone test keeps
        // the table reads below inside their tables.
        if (from < 0 || to < from || chunk + to > static_cast<std::int64_t>(text.size()) || (!isWord && phone >= layout.phones)) {
            error = "letter positions outside the text";
            return std::nullopt;
        }
        const std::string letters = text.substr(static_cast<std::size_t>(chunk + from), static_cast<std::size_t>(to - from));
        if (isWord) {
            words.back().text = letters;
            words.emplace_back();
            // Moves past the letters and the one character that follows them.
            chunk += v;
            continue;
        }
        const auto p = static_cast<std::size_t>(phone++);
        // The sample sums are done unsigned so that they wrap instead of overflowing; a stored
        // weight of 8192 means 1.0.
        words.back().phones.push_back(
            {letters, static_cast<std::int32_t>(static_cast<std::uint32_t>(Signed(bytes, layout.starts + 4 * p, 4)) + static_cast<std::uint32_t>(s.startSample)),
             static_cast<std::int32_t>(static_cast<std::uint32_t>(Signed(bytes, layout.ends + 4 * p, 4)) + static_cast<std::uint32_t>(s.endSample)),
             static_cast<double>(Signed(bytes, layout.weights + 2 * p, 2)) / 8192.0});
    }
    // The final entry is always taken as a word, so one empty word is left open at the end, even
    // for a file without entries.
    words.pop_back();
    if (static_cast<std::int64_t>(words.size()) != layout.words) {
        error = "letter positions disagree with the word count";
        return std::nullopt;
    }
    return words;
}
