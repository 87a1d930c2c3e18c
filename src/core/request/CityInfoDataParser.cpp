/*
 * Reads the reply as a JSON object and returns its cities in one shared vector.
 */
#include "core/request/CityInfoDataParser.h"

#include "core/Student.h"
#include "core/request/StudentReply.h"

void CityInfoDataParser::parse()
{
    std::optional<nlohmann::json> reply = readShape(false, replyText());
    if (!reply)
        return;
    setResultObject(std::make_shared<std::vector<std::shared_ptr<Student>>>(StudentReply::cities(*reply)));
    parserFinish();
}
