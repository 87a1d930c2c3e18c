#include "dubbing/YCDubbingRecordMessageModel.h"

#include "core/ReplyValue.h"
#include "dubbing/YCVoiceModel.h"

#include <algorithm>

namespace {

nlohmann::json valueOf(const nlohmann::json& element, const char* key)
{
    return element.is_object() && element.contains(key) ? element.at(key) : nlohmann::json();
}

std::string text(const nlohmann::json& element, const char* key)
{
    return YCVoiceModel::verificationString(valueOf(element, key));
}

std::string swapped(std::string text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

}  // namespace

YCDubbingRecordMessageModel YCDubbingRecordMessageModel::initWithDic(const nlohmann::json& element)
{
    YCDubbingRecordMessageModel model;
    model.classRoom = text(element, "classRoom");
    model.content = text(element, "content");
    model.createTime = text(element, "createTime");
    model.isEffective = text(element, "isEffective");
    const std::string address = text(element, "isPrivacy");
    if (address != "无")
        model.isPrivacy = address;
    model.receiverName = text(element, "receiverName");
    model.senderName = text(element, "senderName");
    model.dubbingRecoedId = valueOf(element, "dubbingRecoedId");
    model.Id = valueOf(element, "id");
    model.receiverId = valueOf(element, "receiverId");
    model.senderId = valueOf(element, "senderId");
    model.type = valueOf(element, "type");
    model.replayto = element.is_object() && element.contains("replayto") &&
                     ReplyValue::integer(element, "replayto") == -2;
    return model;
}

std::string YCDubbingRecordMessageModel::sentContent(const std::string& typed) { return swapped(typed, '\'', '`'); }

std::string YCDubbingRecordMessageModel::shownContent(const std::string& kept) { return swapped(kept, '`', '\''); }

std::string YCDubbingRecordMessageModel::idText() const { return YCVoiceModel::numberText(Id); }

bool YCDubbingRecordMessageModel::isWrittenBy(long long userId) const
{
    return ReplyValue::integer({{"senderId", senderId}}, "senderId") == userId;
}
