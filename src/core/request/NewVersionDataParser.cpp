/*
 * Passes the reply object on without checking its keys, so "{}" finishes too.
 */
#include "core/request/NewVersionDataParser.h"

void NewVersionDataParser::parse()
{
    std::optional<nlohmann::json> reply = readShape(false, replyText());
    if (!reply)
        return;
    setResultObject(std::move(*reply));
    parserFinish();
}
