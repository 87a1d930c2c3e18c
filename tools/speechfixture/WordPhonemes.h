#pragma once

#include "speechfixture/EspeakSession.h"

#include <string>
#include <vector>

namespace speechfixture {

// The words of a text with the phoneme events the synthesiser spoke for each. Words are the runs of
// ASCII letters, digits and apostrophes. The synthesiser reports where each word starts; when it
// joins words into one ("do not"), their phonemes are shared out by what each word gives when said
// alone, or in proportion to their letters when those counts do not add up.
class WordPhonemes {
public:
    struct Word {
        int firstCharacter = 0;
        int endCharacter = 0;
        std::string text;           // upper case
        std::vector<int> phonemes;  // indices of the synthesis' phoneme events, pauses left out
    };

    static std::vector<Word> words(const std::string& text);
    // Fills each word's phonemes from the synthesis of `text` made with `voice`.
    static void assign(std::vector<Word>& words, const EspeakSession::Synthesis& synthesis, const std::string& voice);
};

}  // namespace speechfixture
