#pragma once

#include <string>

namespace speech {

// What the grammar compiler reports for one grammar.
enum class GrammarStatus {
    Compiled = 0,           // every compiled file is written
    LanguageNotLoaded = 1,  // the language data cannot be loaded
    GrammarNotParsed = 2,   // the grammar cannot be parsed, or a word has no pronunciation
    NotWritten = 3,         // a compiled file cannot be written
};

// The status for the compiler's code; a code it never returns reads as `NotWritten`, since nothing usable
// was written either way.
GrammarStatus grammarStatusFromCode(int code);

// One line for the log: why the grammar is not usable (or that it is).
std::string describe(GrammarStatus status);

}  // namespace speech
