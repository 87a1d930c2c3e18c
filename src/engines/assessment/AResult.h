#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "engines/assessment/AStatusCode.h"

namespace assess {

// Limits of the result record that a sentence meta must respect.
inline constexpr int kAResultMaxWords = 30;
inline constexpr int kAResultMaxWordText = 19;    // letters of a word text
inline constexpr int kAResultMaxPhones = 15;      // phones of one word
inline constexpr int kAResultMaxPhoneText = 9;    // letters of a phone text

#pragma pack(push, 1)
// One word of the result (204 bytes).
struct AResultWord {
    char wordText[20];                 // NUL-terminated
    char phoneTexts[15][10];           // the letters each phone covers, NUL-terminated
    std::int16_t phoneScores[15];      // whole points
    std::int16_t phoneCount;           // filled entries of phoneTexts and phoneScores
    std::uint8_t reserved[2];          // always 0
};

// The result of one assessment: a packed little-endian record of 7248 bytes,
// returned by value and zero-filled first (on an early failure only
// returnCode is non-zero).
struct AResult {
    std::int16_t returnCode;           // an AStatusCode
    std::int16_t sentenceScore;        // whole points, 0..100
    std::int16_t feedbackScore;        // whole points, 0..100
    std::int16_t wordNum;              // words of the meta (filled word entries)
    char feedbackText[1000];           // NUL-terminated English feedback
    std::int32_t wordOrder[30];        // 1-based word numbers by ascending word score
    AResultWord words[30];             // in sentence order
};
#pragma pack(pop)

static_assert(std::endian::native == std::endian::little, "AResult is a little-endian record");
static_assert(sizeof(AResultWord) == 204);
static_assert(offsetof(AResultWord, phoneTexts) == 20);
static_assert(offsetof(AResultWord, phoneScores) == 170);
static_assert(offsetof(AResultWord, phoneCount) == 200);
static_assert(offsetof(AResultWord, reserved) == 202);
static_assert(sizeof(AResult) == 7248);
static_assert(offsetof(AResult, returnCode) == 0);
static_assert(offsetof(AResult, sentenceScore) == 2);
static_assert(offsetof(AResult, feedbackScore) == 4);
static_assert(offsetof(AResult, wordNum) == 6);
static_assert(offsetof(AResult, feedbackText) == 8);
static_assert(offsetof(AResult, wordOrder) == 1008);
static_assert(offsetof(AResult, words) == 1128);

}  // namespace assess
