/*
 * Turns lesson text into grammar source for the recogniser. Text is blanked, split into words,
 * optionally spelled out and joined again by `grammarWords`, which both grammar builders and
 * `recognisedForm` use, so the words they produce agree.
 */
#include "speech/GrammarText.h"

#include <cctype>
#include <vector>

namespace speech {

namespace {

bool isWordCharacter(unsigned char c) { return c > 127 || std::isalpha(c); }

// "Hi, Tom." becomes "Hi", two blanks and "Tom": the comma and the space each give one, and the
// final full stop gives none.
std::string blankedText(const std::string& text) {
    std::string copy;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isWordCharacter(c)) copy += text[i];
        else if (i + 1 < text.size()) copy += ' ';
    }
    return copy;
}

// Adjacent blanks yield empty words, which count towards the total that `grammarWords` compares.
// Empty text yields one empty word.
std::vector<std::string> splitAtBlanks(const std::string& text) {
    std::vector<std::string> words(1);
    for (char c : text) {
        if (c == ' ') words.emplace_back();
        else words.back() += c;
    }
    return words;
}

bool isUpperCaseForm(const std::string& word) {
    for (char c : word)
        if (std::islower(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string spelledOut(const std::string& word) {
    std::string spelled;
    for (char c : word) {
        // UTF-8 continuation bytes have the form 10xxxxxx; a blank before one would break a
        // character apart.
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        if (!spelled.empty() && !continuation) spelled += ' ';
        spelled += c;
    }
    return spelled;
}

// The grammar language's keyword is a plain word when it is written with a capital.
std::string plainWord(const std::string& word) { return word == "start" ? "Start" : word; }

}  // namespace

std::string grammarWords(const std::string& contentString, std::int64_t wordNum) {
    const std::vector<std::string> words = splitAtBlanks(blankedText(contentString));
    const bool spell = static_cast<std::int64_t>(words.size()) < wordNum;
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += spell && isUpperCaseForm(words[i]) ? spelledOut(words[i]) : plainWord(words[i]);
    }
    return joined;
}

std::string offScriptGrammar(const std::string& contentString, std::int64_t wordNum) {
    return "start(_S). _S --->  " + grammarWords(contentString, wordNum) + " | _FILL.";
}

std::string choiceGrammar(const std::vector<std::string>& choices) {
    std::string alternatives = " ";
    // The list has at least one word, so a `wordNum` of 0 never triggers spelling out.
    for (std::size_t i = 0; i < choices.size(); ++i)
        alternatives += (i > 0 ? " | " : "") + grammarWords(choices[i], 0);
    return "start(_S). _S --->  " + alternatives + "  | _FILL.";
}

std::string recognisedForm(const std::string& choice) {
    std::string joined;
    // "ice cream" gives "icecream", and "start" gives "Start" because the keyword change applies
    // here too.
    for (char c : grammarWords(choice, 0))
        if (c != ' ') joined += c;
    return joined;
}

}  // namespace speech
