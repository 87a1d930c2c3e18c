/*
 * Turns the objects under "hws" into HomeworkInfo records in reply order. A missing or non-array
 * "hws" is no failure: it finishes with an empty list.
 */
#include "core/request/HomeworkDataParser.h"

#include "core/request/HomeworkInfo.h"

void HomeworkDataParser::parse()
{
    std::optional<nlohmann::json> reply = readShape(false, replyText());
    if (!reply)
        return;
    auto list = std::make_shared<HomeworkInfo::List>();
    const nlohmann::json hws = reply->value("hws", nlohmann::json::array());
    for (const nlohmann::json& item : hws.is_array() ? hws : nlohmann::json::array())
        if (item.is_object())
            list->push_back(HomeworkInfo::fromDictionary(item));
    setResultObject(list);
    parserFinish();
}
