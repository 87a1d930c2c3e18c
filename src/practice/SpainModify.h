#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace practice {

// How a syllable byte compares with a sentence byte (the pattern and text point into
// NUL-terminated texts), in the order the cases are checked.
enum SpainCompare : int {
    kSpainTextBlank = 0,        // the text has a blank
    kSpainLetterCase = 1,       // ASCII letters equal ignoring case
    kSpainAccented = 2,         // a, e, i, n, o, u against the same letter with acute accent or tilde
    kSpainOther = 3,            // anything else
    kSpainTextEnded = 4,
    kSpainPatternEnded = 5,
    kSpainEqual = 6,            // bytes equal
    kSpainInvertedMark = 7,     // the text has "¡" or "¿"
};
int spain_modify_equal(const unsigned char* pattern, const unsigned char* text);

// The stretch of `text` that the syllable `pattern` spells, from the character at `start`
// (UTF-16 units, like the kit's text ranges), after blanks and inverted marks in front of it,
// so that the sentence's own capitals and accents can be shown; nothing when the syllable does
// not match there or matches byte for byte (no change to report).
std::optional<std::string> spain_modify(const std::string& pattern, const std::string& text, std::size_t start);

// The byte offset of the character `units` UTF-16 units into the UTF-8 `text` (its size when the
// text is shorter); never inside a character.
std::size_t utf8OffsetOfUnits(const std::string& text, std::size_t units);

}  // namespace practice
