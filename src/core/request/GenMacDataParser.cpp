/*
 * Delivers one value of the reply object; without that key it still finishes, with an empty
 * result.
 */
#include "core/request/GenMacDataParser.h"

void GenMacDataParser::parse()
{
    std::optional<nlohmann::json> reply = readShape(false, replyText());
    if (!reply)
        return;
    setResultObject(reply->contains("reuslt") ? RequestObject((*reply)["reuslt"]) : RequestObject());
    parserFinish();
}
