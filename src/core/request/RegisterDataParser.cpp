/*
 * Passes on one member of a registration reply as the result.
 */
#include "core/request/RegisterDataParser.h"

void RegisterDataParser::parse()
{
    std::optional<nlohmann::json> reply = readShape(false, replyText());
    if (!reply)
        return;
    // A reply without the member still finishes, with an empty result; testing first also keeps
    // `[]` from inserting a null.
    setResultObject(reply->contains("lastVersion") ? RequestObject((*reply)["lastVersion"]) : RequestObject());
    parserFinish();
}
