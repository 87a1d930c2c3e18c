#pragma once

#include <cstdint>

namespace assess {

// A word of the sentence meta: its text and its span in the reference.
struct MetaWord {
    char text[256];             // NUL-terminated
    std::int32_t startSample;
    std::int32_t endSample;
    std::int32_t startFrame;    // Sample2Frame of the samples
    std::int32_t endFrame;
};

// A phone of the sentence meta: the letters of its word it covers, its span in
// the reference and its weight.
struct MetaPhone {
    char text[256];             // NUL-terminated
    std::int32_t startSample;
    std::int32_t endSample;
    float weight;               // the stored Q13 value / 8192
    std::int32_t startFrame;
    std::int32_t endFrame;
};

// The parsed sentence meta.
struct MetaResult {
    MetaWord* words;
    std::int32_t wordCount;
    std::int32_t spare1;        // 0
    MetaPhone* phones;
    std::int32_t phoneCount;
    std::int32_t spare2;        // 0
    std::int32_t ownsInline;    // 1 when the arrays live in the record's block
};

inline constexpr std::int16_t kMetaVersion = 5;

// One zeroed tracked block holding the record and both arrays (ownsInline 1);
// nullptr on allocation failure.
MetaResult* CreateMetaResultall(std::int32_t wordCount, std::int32_t phoneCount);
// Releases the arrays (when not inline) and the record; nullptr is ignored.
void FreeMetaResult(MetaResult* meta);

// Parses a meta file, undoing its scrambling with MetaScrambling::current().
// The text bytes are corrected in place, so give it a fresh copy each time.
// Returns nullptr when the version is not 5, when the meta has no word or no
// phone, when any count, position or text length disagrees with the data or
// exceeds the result record's limits (30 words, 19 letters, 15 phones a word,
// 9 letters), when a phone's samples are negative or end before they start,
// or when the allocation fails. Reads nothing outside bytes[0, length).
MetaResult* ParseMeta_f(std::uint8_t* bytes, std::int32_t length);

// The 1-based analysis frame (200 samples every 80) a sample position falls
// in: ceil((s - 120) / 80), at least 1.
std::int32_t Sample2Frame(std::int32_t sample);

}  // namespace assess
