/*
 * Decides from the reply's status whether submitted answers count as uploaded.
 */
#include "core/request/SubmitAnswerDataParser.h"
#include "core/ReplyValue.h"

void SubmitAnswerDataParser::parse()
{
    std::optional<nlohmann::json> reply = readJson(replyText());
    if (!reply)
        return;
    // Valid JSON that is not an object is treated as status 2 and fails.
    const std::int64_t status = reply->is_object() ? ReplyValue::integer(*reply, "status") : 2;
    if (status == 2 || status == 3) {
        parserFailed();
        return;
    }
    finishWithUploadedRecord();
}
