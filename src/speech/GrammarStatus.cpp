/*
 * Translates the grammar compiler's integer result into a status and the status into a log text.
 */
#include "speech/GrammarStatus.h"

namespace speech {

GrammarStatus grammarStatusFromCode(int code)
{
    switch (code) {
    case 0: return GrammarStatus::Compiled;
    case 1: return GrammarStatus::LanguageNotLoaded;
    case 2: return GrammarStatus::GrammarNotParsed;
    default: return GrammarStatus::NotWritten;
    }
}

std::string describe(GrammarStatus status)
{
    switch (status) {
    case GrammarStatus::Compiled: return "compiled";
    case GrammarStatus::LanguageNotLoaded: return "the language data cannot be loaded";
    case GrammarStatus::GrammarNotParsed: return "the grammar cannot be parsed or a word has no pronunciation";
    case GrammarStatus::NotWritten: return "a compiled file cannot be written";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "unknown";
}

}  // namespace speech
