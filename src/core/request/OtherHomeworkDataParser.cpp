#include "core/request/OtherHomeworkDataParser.h"

#include "core/request/OtherHomeworkInfo.h"

void OtherHomeworkDataParser::parse()
{
    std::optional<nlohmann::json> array = readShape(true, withApostrophes(replyText()));
    if (!array)
        return;
    auto list = std::make_shared<std::vector<OtherHomeworkInfo>>();
    for (const nlohmann::json& item : *array)
        if (item.is_object())
            list->push_back(OtherHomeworkInfo::fromDictionary(item));
    setResultObject(list);
    parserFinish();
}
