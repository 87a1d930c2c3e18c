/*
 * Reads one work's full record from a reply and can reduce it to the smaller model used by lists
 * and sharing. Field access goes through YCVoiceModel's helpers, so missing keys do not throw:
 * text becomes "无" and number fields become null.
 */
#include "dubbing/YCVoiceDetailModel.h"

// An element that is no object passes through the same helpers and gives a record whose hasId is
// false, which is how a caller can tell it from a real work.
YCVoiceDetailModel YCVoiceDetailModel::initWithDic(const nlohmann::json& element)
{
    YCVoiceDetailModel model;
    model.Id = YCVoiceModel::valueOf(element, "id");
    model.actorName = YCVoiceModel::textOf(element, "actorName");
    model.headPortraitUrl = YCVoiceModel::textOf(element, "headPortraitUrl");
    model.cname = YCVoiceModel::textOf(element, "cname");
    model.userName = YCVoiceModel::textOf(element, "userName");
    model.createTime = YCVoiceModel::textOf(element, "createTime");
    model.videoUrl = YCVoiceModel::textOf(element, "videoUrl");
    model.urlPath = YCVoiceModel::textOf(element, "urlPath");
    model.dubbingInfoId = YCVoiceModel::valueOf(element, "dubbingInfoId");
    model.dubbingUserId = YCVoiceModel::valueOf(element, "dubbingUserId");
    model.messageNum = YCVoiceModel::valueOf(element, "messageNum");
    model.praiseNum = YCVoiceModel::valueOf(element, "praiseNum");
    model.score = YCVoiceModel::valueOf(element, "score");
    // The blank rule before the escape, so that a blank or "无" address is no address, not its escaped text.
    model.imgUrl = YCVoiceModel::textOf(element, "imgUrl");
    // Skips the placeholder because escaping would turn its three UTF-8 bytes into "%E6%97%A0",
    // which no longer compares equal to "无".
    if (model.imgUrl != "无")
        model.imgUrl = YCVoiceModel::escapedForUrl(model.imgUrl);
    model.className = YCVoiceModel::textOf(element, "className");
    return model;
}

// The picture address stays empty and the counts stay null in the result, so a view filled from it
// shows neither. Texts are copied as they stand: a default record gives empty strings, not "无".
YCVoiceModel YCVoiceDetailModel::asListModel() const
{
    YCVoiceModel model;
    model.voiceID = Id;
    model.actorName = actorName;
    model.className = className;
    model.cname = cname;
    model.createTime = createTime;
    model.videoUrl = videoUrl;
    model.dubbingUserId = dubbingUserId;
    model.realName = userName;
    return model;
}
