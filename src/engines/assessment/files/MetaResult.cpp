/*
 * Parses a binary description of a sentence into word and phone records with texts, sample ranges
 * and frames. The header counts fix where each table lies, and after that check the text is
 * decoded in place. A walk over the position entries then fills a record allocated as one block,
 * and any inconsistency on the way discards the record.
 */
#include "engines/assessment/files/MetaResult.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engines/assessment/AResult.h"
#include "engines/assessment/memory/BlockChain.h"
#include "engines/assessment/files/MetaScrambling.h"

namespace assess {

namespace {

constexpr std::int64_t kHeaderBytes = 8;

std::int16_t ReadInt16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

std::int32_t ReadInt32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

// Unsigned addition wraps around, where signed overflow would be undefined.
std::int32_t AddWrapping(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The tables of a meta file, located and checked against its length.
struct MetaLayout {
    std::int32_t words = 0;
    std::int32_t phones = 0;
    // These pointers reach into the caller's buffer, so the layout is valid only as long as that
    // buffer.
    const std::uint8_t* positions = nullptr;
    const std::uint8_t* starts = nullptr;
    const std::uint8_t* ends = nullptr;
    const std::uint8_t* weights = nullptr;
    const std::uint8_t* text = nullptr;
    std::int64_t textLength = 0;

    std::int32_t position(std::int32_t k) const { return ReadInt32(positions + 4 * k); }
    std::int32_t entries() const { return words + phones; }
};

// Counts from the two scrambled count fields: W = (first - second) / 2 and
// P = second + W, in 16-bit arithmetic, then checked against the record limits.
bool ReadCounts(const std::uint8_t* bytes, const MetaScrambling& scrambling, MetaLayout& layout) {
    // The fields hold P + W and P - W once the offsets are added. For 7 and 3, W = (7 - 3) / 2 = 2
    // and P = 3 + 2 = 5.
    const auto first = static_cast<std::int16_t>(ReadInt16(bytes + 4) + scrambling.firstCount);
    const auto second = static_cast<std::int16_t>(ReadInt16(bytes + 6) + scrambling.secondCount);
    const auto words = static_cast<std::int16_t>(static_cast<std::int16_t>(first - second) / 2);
    const auto phones = static_cast<std::int16_t>(second + words);
    // Recomputing the first field catches an odd difference: 8 and 3 give W = 2 and P = 5, whose
    // sum 7 is not 8.
    if (static_cast<std::int16_t>(phones + words) != first || words < 1 || phones < 1 ||
        words > kAResultMaxWords || phones > kAResultMaxWords * kAResultMaxPhones) {
        return false;
    }
    layout.words = words;
    layout.phones = phones;
    return true;
}

bool Locate(const std::uint8_t* bytes, std::int32_t length, const MetaScrambling& scrambling, MetaLayout& layout) {
    // The length test must come first, because the version and counts are read from the header.
    if (length < kHeaderBytes || ReadInt16(bytes) != kMetaVersion || !ReadCounts(bytes, scrambling, layout)) {
        return false;
    }
    const std::int64_t w = layout.words;
    const std::int64_t p = layout.phones;
    // Each word takes one 4-byte position; each phone takes a position, a start and an end of 4
    // bytes each and a 2-byte weight. 2 words and 5 phones put the text at 8 + 8 + 70 = 86.
    const std::int64_t textOffset = kHeaderBytes + 4 * w + 14 * p;
    if (textOffset > length) {
        return false;
    }
    layout.positions = bytes + kHeaderBytes;
    layout.starts = layout.positions + 4 * (w + p);
    layout.ends = layout.starts + 4 * p;
    layout.weights = layout.ends + 4 * p;
    layout.text = bytes + textOffset;
    layout.textLength = length - textOffset;
    return true;
}

// An entry is a word entry when the next entry is smaller or when it is the last.
bool IsWordEntry(const MetaLayout& layout, std::int32_t k) {
    // The last-entry test must run first, as it stops the read of entry k + 1 past the table.
    return k + 1 == layout.entries() || layout.position(k + 1) < layout.position(k);
}

// Copies `count` text bytes at `offset` (both checked) and a NUL into `out`.
bool CopyText(const MetaLayout& layout, std::int64_t offset, std::int64_t count, std::int64_t limit, char* out) {
    // The limit does not count the NUL, so out needs room for limit + 1 characters.
    if (offset < 0 || count < 0 || count > limit || offset + count > layout.textLength) {
        return false;
    }
    std::memcpy(out, layout.text + offset, static_cast<std::size_t>(count));
    out[count] = '\0';
    return true;
}

// Walks the letter-position entries and fills the words and phones.
class MetaWalk {
public:
    MetaWalk(const MetaLayout& layout, const MetaScrambling& scrambling, MetaResult* result)
        : layout_(layout), scrambling_(scrambling), result_(result) {}

    // Phone entries hold the 1-based letter where the phone starts, and the word entry holds the
    // word length plus one. For "ship" with phones sh, i and p the entries are 1, 3, 4 and 5; the
    // next word begins again at 1, which marks the 5 as a word entry.
    bool run() {
        for (std::int32_t k = 0; k < layout_.entries(); ++k) {
            const bool ok = IsWordEntry(layout_, k) ? word(layout_.position(k)) : phone(k);
            if (!ok) {
                return false;
            }
        }
        // The entry total always matches, but its split into words and phones may differ from the
        // header, so both are checked.
        return wordIndex_ == layout_.words && phoneIndex_ == layout_.phones;
    }

private:
    bool phone(std::int32_t k) {
        const std::int64_t v = layout_.position(k);
        // Entry k + 1 exists here, because the last entry is always handled as a word.
        const std::int64_t next = layout_.position(k + 1);
        if (phoneIndex_ >= layout_.phones || phonesInWord_ >= kAResultMaxPhones || v < 1) {
            return false;
        }
        MetaPhone& phone = result_->phones[phoneIndex_];
        // A phone's text runs up to the start of the next phone, or to the word's end: entries 1
        // and 3 give two letters.
        if (!CopyText(layout_, chunkStart_ + v - 1, next - v, kAResultMaxPhoneText, phone.text) ||
            !readSamples(phoneIndex_, phone)) {
            return false;
        }
        // The weight is stored in Q13, so 4096 becomes 0.5.
        phone.weight = static_cast<float>(ReadInt16(layout_.weights + 2 * phoneIndex_)) / 8192.0f;
        phone.startFrame = Sample2Frame(phone.startSample);
        phone.endFrame = Sample2Frame(phone.endSample);
        if (v == 1) {
            wordStart_ = phone.startSample;
        }
        wordEnd_ = phone.endSample;
        ++phoneIndex_;
        ++phonesInWord_;
        return true;
    }

    // Rejects a negative start or an end before the start, so later stages get ordered ranges.
    bool readSamples(std::int32_t index, MetaPhone& phone) const {
        phone.startSample = AddWrapping(ReadInt32(layout_.starts + 4 * index), scrambling_.startSample);
        phone.endSample = AddWrapping(ReadInt32(layout_.ends + 4 * index), scrambling_.endSample);
        return phone.startSample >= 0 && phone.endSample >= phone.startSample;
    }

    // The word's phones come before it in the table, so its sample range is already known from
    // them.
    bool word(std::int64_t v) {
        if (wordIndex_ >= layout_.words || v < 1 || chunkStart_ + v > layout_.textLength) {
            return false;
        }
        MetaWord& word = result_->words[wordIndex_];
        if (!CopyText(layout_, chunkStart_, v - 1, kAResultMaxWordText, word.text)) {
            return false;
        }
        word.startSample = wordStart_;
        word.endSample = wordEnd_;
        word.startFrame = Sample2Frame(wordStart_);
        word.endFrame = Sample2Frame(wordEnd_);
        // Skips the word's letters and the one byte after them, so a 4-letter word moves the chunk
        // by 5.
        chunkStart_ += v;
        ++wordIndex_;
        phonesInWord_ = 0;
        return true;
    }

    // Borrowed, like the two members below, so all three must outlive the walk.
    const MetaLayout& layout_;
    const MetaScrambling& scrambling_;
    MetaResult* result_;
    // Offset in the text where the current word begins; phone positions are relative to it.
    std::int64_t chunkStart_ = 0;
    std::int32_t wordStart_ = 0;
    std::int32_t wordEnd_ = 0;
    std::int32_t wordIndex_ = 0;
    std::int32_t phoneIndex_ = 0;
    std::int32_t phonesInWord_ = 0;
};

// Rounds the record size up to the alignment of MetaWord: size 20 with alignment 8 would give 24.
std::size_t WordsOffset() { return (sizeof(MetaResult) + alignof(MetaWord) - 1) / alignof(MetaWord) * alignof(MetaWord); }

}  // namespace

// The record, its words and its phones share one allocation, in that order, so a single free
// releases everything.
MetaResult* CreateMetaResultall(std::int32_t wordCount, std::int32_t phoneCount) {
    if (wordCount < 0 || phoneCount < 0) {
        return nullptr;
    }
    const std::size_t wordsBytes = static_cast<std::size_t>(wordCount) * sizeof(MetaWord);
    const std::size_t size = WordsOffset() + wordsBytes + static_cast<std::size_t>(phoneCount) * sizeof(MetaPhone);
    auto* block = static_cast<std::uint8_t*>(chain_malloc(size));
    if (block == nullptr) {
        return nullptr;
    }
    auto* meta = reinterpret_cast<MetaResult*>(block);
    meta->words = reinterpret_cast<MetaWord*>(block + WordsOffset());
    meta->wordCount = wordCount;
    meta->phones = reinterpret_cast<MetaPhone*>(block + WordsOffset() + wordsBytes);
    meta->phoneCount = phoneCount;
    // Tells FreeMetaResult that the tables lie inside this block and must not be freed on their
    // own.
    meta->ownsInline = 1;
    return meta;
}

void FreeMetaResult(MetaResult* meta) {
    if (meta == nullptr) {
        return;
    }
    if (meta->ownsInline == 0) {
        chain_free(meta->words);
        chain_free(meta->phones);
    }
    chain_free(meta);
}

// Changes the text bytes in the caller's buffer, so the same buffer must not be parsed twice; the
// change stays even if a later step fails.
MetaResult* ParseMeta_f(std::uint8_t* bytes, std::int32_t length) {
    const MetaScrambling& scrambling = MetaScrambling::current();
    MetaLayout layout;
    if (bytes == nullptr || !Locate(bytes, length, scrambling, layout)) {
        return nullptr;
    }
    // The layout holds a const pointer, so the writable one is rebuilt from bytes at the same
    // offset.
    std::uint8_t* text = bytes + (layout.text - bytes);
    for (std::int64_t i = 0; i < layout.textLength; ++i) {
        text[i] = static_cast<std::uint8_t>(text[i] + scrambling.text);
    }
    MetaResult* meta = CreateMetaResultall(layout.words, layout.phones);
    // A failed walk leaves a partly filled record, which is released here; a failed allocation
    // falls through and returns nullptr.
    if (meta != nullptr && !MetaWalk(layout, scrambling, meta).run()) {
        FreeMetaResult(meta);
        return nullptr;
    }
    return meta;
}

// Rounds (sample - 120) / 80 up, with 1 as the lowest frame: samples up to 200 give 1, 201 to 280
// give 2. The 64-bit offset keeps the subtraction from overflowing.
std::int32_t Sample2Frame(std::int32_t sample) {
    const std::int64_t offset = std::int64_t{sample} - 120;
    return offset <= 0 ? 1 : static_cast<std::int32_t>(std::max<std::int64_t>(1, (offset + 79) / 80));
}

}  // namespace assess
