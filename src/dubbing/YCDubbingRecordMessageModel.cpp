/*
 * Turns one JSON element into a record and converts its text between the kept and the shown form.
 * Texts are read through textOf and numbers kept as raw JSON through valueOf, to be interpreted
 * when idText or isWrittenBy needs them. The thread starts closed and without replies.
 */
#include "dubbing/YCDubbingRecordMessageModel.h"

#include "core/ReplyValue.h"
#include "dubbing/YCVoiceModel.h"

#include <algorithm>

namespace {

// Works byte by byte, which leaves UTF-8 text intact because both characters swapped are ASCII.
std::string swapped(std::string text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

}  // namespace

YCDubbingRecordMessageModel YCDubbingRecordMessageModel::initWithDic(const nlohmann::json& element)
{
    YCDubbingRecordMessageModel model;
    model.classRoom = YCVoiceModel::textOf(element, "classRoom");
    model.content = YCVoiceModel::textOf(element, "content");
    model.createTime = YCVoiceModel::textOf(element, "createTime");
    model.isEffective = YCVoiceModel::textOf(element, "isEffective");
    const std::string address = YCVoiceModel::textOf(element, "isPrivacy");
    if (address != "无")
        model.isPrivacy = address;
    model.receiverName = YCVoiceModel::textOf(element, "receiverName");
    model.senderName = YCVoiceModel::textOf(element, "senderName");
    model.dubbingRecoedId = YCVoiceModel::valueOf(element, "dubbingRecoedId");
    model.Id = YCVoiceModel::valueOf(element, "id");
    model.receiverId = YCVoiceModel::valueOf(element, "receiverId");
    model.senderId = YCVoiceModel::valueOf(element, "senderId");
    model.type = YCVoiceModel::valueOf(element, "type");
    // True for the value -2 alone; a missing key or an element that is no object gives false.
    model.replayto = element.is_object() && element.contains("replayto") &&
                     ReplyValue::integer(element, "replayto") == -2;
    return model;
}

std::string YCDubbingRecordMessageModel::sentContent(const std::string& typed) { return swapped(typed, '\'', '`'); }

// Not an exact inverse of sentContent: a grave accent the pupil typed is also shown as an
// apostrophe.
std::string YCDubbingRecordMessageModel::shownContent(const std::string& kept) { return swapped(kept, '`', '\''); }

std::string YCDubbingRecordMessageModel::idText() const { return YCVoiceModel::numberText(Id); }

bool YCDubbingRecordMessageModel::isWrittenBy(long long userId) const
{
    // Wrapped in a one-key object because ReplyValue::integer looks its value up by key.
    return ReplyValue::integer({{"senderId", senderId}}, "senderId") == userId;
}
