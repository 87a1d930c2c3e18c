/*
 * Picks the phones of small or listed words. phones checks the words with NotSmallWord or, when a
 * list is given, ContainAnaString, then collects phone indexes by frame span.
 */
#include "engines/assessment/scoring/LiftedWords.h"

#include <array>
#include <cctype>

namespace assess {

int LiftedWords::NotSmallWord(const std::string& word) {
    static const std::array<const char*, 8> small = {"AN", "A", "THE", "OF", "FOR", "AT", "TO", "IF"};
    for (const char* s : small)
        if (word == s) return 0;
    return 1;
}

bool LiftedWords::StringEqual(const std::string& prefix, const std::string& text) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(prefix[i])) != std::tolower(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

bool LiftedWords::ContainAnaString(const std::string& list, const std::string& word) {
    size_t start = 0;
    while (start <= list.size()) {
        // Without a further apostrophe the entry runs to the end of the list, and start then
        // passes the size, ending the loop.
        const size_t end = std::min(list.find('\'', start), list.size());
        const std::string entry = list.substr(start, end - start);
        // Equal lengths turn the prefix test into a whole-word match.
        if (entry.size() == word.size() && StringEqual(entry, word)) return true;
        start = end + 1;
    }
    return false;
}

std::vector<int32_t> LiftedWords::phones(const MetaResult& meta, const char* extraList) {
    std::vector<int32_t> lifted;
    int32_t next = 0;
    for (int32_t w = 0; w < meta.wordCount; ++w) {
        const MetaWord& word = meta.words[w];
        const bool isLifted = NotSmallWord(word.text) == 0 || (extraList && ContainAnaString(extraList, word.text));
        if (!isLifted) continue;
        // next never moves back, so words and phones must be in frame order; phones of skipped
        // words are passed over by the start test.
        for (; next < meta.phoneCount && meta.phones[next].endFrame <= word.endFrame; ++next)
            if (meta.phones[next].startFrame >= word.startFrame) lifted.push_back(next);
    }
    return lifted;
}

}  // namespace assess
