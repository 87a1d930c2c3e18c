#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace speech {

// The words of a sentence as the off-script grammar lists them. Every character that is not a
// letter (ASCII letters and UTF-8 characters, which the grammar language reads as word
// characters) becomes one blank, the punctuation .,"!?_()[]{}@#$%^&<>/\|+=*-' among them, so
// that no sentence can add rules, alternatives or fillers to the grammar; a final such character
// is dropped, and the word "start" is written "Start" so that it is no keyword. When the text has fewer words than the engine
// scored (`wordNum`), words that equal their upper-case form are spelled out letter by letter.
std::string grammarWords(const std::string& contentString, std::int64_t wordNum);

// "start(_S). _S --->  WORDS | _FILL." for the sentence.
std::string offScriptGrammar(const std::string& contentString, std::int64_t wordNum);

// "start(_S). _S --->   A | B | C | D  | _FILL.": one alternative per choice, each cleaned as
// `grammarWords` cleans a sentence (so a choice adds no alternative, rule or filler of its own).
std::string choiceGrammar(const std::vector<std::string>& choices);

// A choice as the recogniser names it when it wins: its grammar words joined without blanks.
std::string recognisedForm(const std::string& choice);

}  // namespace speech
