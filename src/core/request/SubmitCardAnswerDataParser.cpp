#include "core/request/SubmitCardAnswerDataParser.h"

#include "core/ReplyValue.h"
#include "core/Result.h"

void SubmitCardAnswerDataParser::parse()
{
    std::optional<nlohmann::json> reply = readJson(replyText(false));
    if (!reply)
        return;
    if (!reply->is_object() || !reply->contains("status") || ReplyValue::integer(*reply, "status") != 0) {
        parserFailed();
        return;
    }
    auto self = std::static_pointer_cast<SubmitCardAnswerDataParser>(shared_from_this());
    std::shared_ptr<Result> record = userData.object<Result>();
    onMainLoop([self, record] {
        if (record)
            record->isResultUpload = true;
        self->setResultObject(record);
        self->parserFinish();
    });
}
