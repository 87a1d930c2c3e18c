#include "core/request/SubmitAnswerDataParser.h"
#include "core/ReplyValue.h"
#include "core/Result.h"

void SubmitAnswerDataParser::parse()
{
    std::optional<nlohmann::json> reply = readJson(replyText());
    if (!reply)
        return;
    const std::int64_t status = reply->is_object() ? ReplyValue::integer(*reply, "status") : 2;
    if (status == 2 || status == 3) {
        parserFailed();
        return;
    }
    auto self = std::static_pointer_cast<SubmitAnswerDataParser>(shared_from_this());
    std::shared_ptr<Result> record = userData.object<Result>();
    onMainLoop([self, record] {
        if (record)
            record->isResultUpload = true;
        self->setResultObject(record);
        self->parserFinish();
    });
}
