#include "dubbing/YCVoiceDetailModel.h"

namespace {

nlohmann::json valueOf(const nlohmann::json& element, const char* key)
{
    return element.is_object() && element.contains(key) ? element.at(key) : nlohmann::json();
}

std::string text(const nlohmann::json& element, const char* key)
{
    return YCVoiceModel::verificationString(valueOf(element, key));
}

}  // namespace

YCVoiceDetailModel YCVoiceDetailModel::initWithDic(const nlohmann::json& element)
{
    YCVoiceDetailModel model;
    model.Id = valueOf(element, "id");
    model.actorName = text(element, "actorName");
    model.headPortraitUrl = text(element, "headPortraitUrl");
    model.cname = text(element, "cname");
    model.userName = text(element, "userName");
    model.createTime = text(element, "createTime");
    model.videoUrl = text(element, "videoUrl");
    model.urlPath = text(element, "urlPath");
    model.dubbingInfoId = valueOf(element, "dubbingInfoId");
    model.dubbingUserId = valueOf(element, "dubbingUserId");
    model.messageNum = valueOf(element, "messageNum");
    model.praiseNum = valueOf(element, "praiseNum");
    model.score = valueOf(element, "score");
    // The blank rule before the escape, so that a blank or "无" address is no address, not its escaped text.
    model.imgUrl = text(element, "imgUrl");
    if (model.imgUrl != "无")
        model.imgUrl = YCVoiceModel::escapedForUrl(model.imgUrl);
    model.className = text(element, "className");
    return model;
}

