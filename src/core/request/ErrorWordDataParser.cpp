/*
 * Reads a reply array into ErrorWord records, skipping items that are not objects; an empty array
 * still finishes, with an empty list.
 */
#include "core/request/ErrorWordDataParser.h"

#include "core/vocabulary/ErrorWord.h"

void ErrorWordDataParser::parse()
{
    std::optional<nlohmann::json> array = readShape(true, replyText());
    if (!array)
        return;
    auto words = std::make_shared<std::vector<ErrorWord>>();
    for (const nlohmann::json& item : *array)
        if (item.is_object())
            words->push_back(ErrorWord::fromDictionary(item));
    setResultObject(words);
    parserFinish();
}
