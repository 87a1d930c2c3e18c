/*
 * Makes a round's word from one element of a page reply; an element that is empty or no object
 * gives a word with its default values.
 */
#include "core/vocabulary/Word.h"

#include "core/ReplyValue.h"

#include <nlohmann/json.hpp>

std::string Word::withApostrophes(std::string text)
{
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find("@@@"); at != std::string::npos; at = text.find("@@@", from)) {
        // For "don@@@t" this appends "don" and the apostrophe and goes on from index 6; the append
        // after the loop adds the "t".
        out.append(text, from, at - from).push_back('\'');
        from = at + 3;
    }
    return out.append(text, from, std::string::npos);
}

Word Word::fromDictionary(const nlohmann::json& item)
{
    Word word;
    if (!item.is_object() || item.empty())
        return word;
    word.wordID = ReplyValue::text(item, "wordID");
    word.wordEN = withApostrophes(ReplyValue::text(item, "wordEN"));
    word.wordCN = withApostrophes(ReplyValue::text(item, "wordCN"));
    word.img = withApostrophes(ReplyValue::text(item, "img"));
    word.mp3 = ReplyValue::text(item, "mp3");
    if (item.contains("options") && item["options"].is_array()) {
        for (const nlohmann::json& option : item["options"])
            word.options.push_back(withApostrophes(option.is_string() ? option.get<std::string>() : option.dump()));
    }
    word.type = static_cast<std::uint64_t>(ReplyValue::integer(item, "type"));
    return word;
}
