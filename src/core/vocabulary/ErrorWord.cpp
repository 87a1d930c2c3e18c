/*
 * Builds a wrong-word entry from one JSON element, restoring apostrophes in the three texts but
 * not in the id.
 */
#include "core/vocabulary/ErrorWord.h"

#include "core/ReplyValue.h"
#include "core/vocabulary/Word.h"

#include <nlohmann/json.hpp>

namespace {

std::string trimmed(const std::string& text)
{
    const char* space = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(space);
    // Text made only of blanks gives an empty string; substr would throw if it were started at
    // npos.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

ErrorWord ErrorWord::fromDictionary(const nlohmann::json& item)
{
    ErrorWord word;
    word.wordID = ReplyValue::text(item, "wordID");
    word.wordEN = Word::withApostrophes(ReplyValue::text(item, "wordEN"));
    word.wordCN = Word::withApostrophes(ReplyValue::text(item, "wordCN"));
    word.sentence = trimmed(Word::withApostrophes(ReplyValue::text(item, "sentence")));
    return word;
}
