#include "core/request/OtherHomeworkDataParser.h"

#include "core/request/OtherHomeworkInfo.h"
#include <algorithm>

void OtherHomeworkDataParser::parse()
{
    std::string text = replyText();
    std::replace(text.begin(), text.end(), '@', '\'');
    std::optional<nlohmann::json> array = readShape(true, text);
    if (!array)
        return;
    auto list = std::make_shared<std::vector<OtherHomeworkInfo>>();
    for (const nlohmann::json& item : *array)
        if (item.is_object())
            list->push_back(OtherHomeworkInfo::fromDictionary(item));
    setResultObject(list);
    parserFinish();
}
