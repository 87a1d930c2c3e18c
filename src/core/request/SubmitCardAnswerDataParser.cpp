/*
 * Finishes a card submission with the uploaded record once the status check passes.
 */
#include "core/request/SubmitCardAnswerDataParser.h"

#include "core/ReplyValue.h"

void SubmitCardAnswerDataParser::parse()
{
    std::optional<nlohmann::json> reply = readJson(replyText(false));
    if (!reply)
        return;
    // A missing status fails here, before its value is read.
    if (!reply->is_object() || !reply->contains("status") || ReplyValue::integer(*reply, "status") != 0) {
        parserFailed();
        return;
    }
    finishWithUploadedRecord();
}
