/*
 * Decides whether a score report was accepted and passes on the Result it was sent for, taken from
 * the request's user data and not from the reply.
 */
#include "core/request/RecordScoreDataParser.h"
#include "core/ReplyValue.h"
#include "core/Result.h"

void RecordScoreDataParser::parse()
{
    std::optional<nlohmann::json> reply = readJson(replyText());
    if (!reply)
        return;
    // A reply that is not a JSON object counts as 0 and so fails below, just as a "result" of 3
    // would.
    const std::int64_t result = reply->is_object() ? ReplyValue::integer(*reply, "result") : 0;
    if (result != 1 && result != 2) {
        parserFailed();
        return;
    }
    auto self = std::static_pointer_cast<RecordScoreDataParser>(shared_from_this());
    std::shared_ptr<Result> record = userData.object<Result>();
    onMainLoop([self, record] {
        // The Result is changed only on the main loop. Without one in the user data the parse
        // still finishes, with an empty result.
        if (record && record->resultType == Result::Dictation)
            record->isResultUpload = true;
        self->setResultObject(record);
        self->parserFinish();
    });
}
