#include "core/vocabulary/Word.h"

#include "core/ReplyValue.h"

std::string Word::withApostrophes(std::string text)
{
    for (std::size_t at = text.find("@@@"); at != std::string::npos; at = text.find("@@@", at + 1))
        text.replace(at, 3, "'");
    return text;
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
