#pragma once

#include "engines/assessment/files/MetaResult.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assess {

// Small words (and words of an extra list) whose phones are lifted towards the sentence's level.
class LiftedWords {
public:
    // 0 when the word is exactly one of AN, A, THE, OF, FOR, AT, TO, IF; 1 otherwise.
    static int NotSmallWord(const std::string& word);
    // True when the word equals, ignoring case, an entry of the apostrophe-separated list.
    static bool ContainAnaString(const std::string& list, const std::string& word);
    // Case-insensitive test that text begins with prefix.
    static bool StringEqual(const std::string& prefix, const std::string& text);
    // 0-based numbers of the phones of the lifted words (spans as parsed).
    static std::vector<int32_t> phones(const MetaResult& meta, const char* extraList);
};

}  // namespace assess
