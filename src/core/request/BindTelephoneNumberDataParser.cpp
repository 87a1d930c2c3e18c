/*
 * Compares the lowercased "result" text with "success" and either fails the request or returns the
 * user data unchanged.
 */
#include "core/request/BindTelephoneNumberDataParser.h"
#include "core/ReplyValue.h"
#include <algorithm>

void BindTelephoneNumberDataParser::parse()
{
    std::optional<nlohmann::json> reply = readShape(false, replyText());
    if (!reply)
        return;
    std::string result = ReplyValue::text(*reply, "result");
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
    if (result != "success") {
        parserFailed();
        return;
    }
    setResultObject(userData);
    parserFinish();
}
