#pragma once

#include "dubbing/YCVoiceModel.h"

#include <nlohmann/json.hpp>

#include <string>

// The record of one work as the work page loads it (request 86). Text and address fields never hold an
// empty value ("无" instead, which is no address); number fields hold what the reply holds (null when absent).
class YCVoiceDetailModel {
public:
    YCVoiceDetailModel() = default;
    // The first element of a reply's "data".
    static YCVoiceDetailModel initWithDic(const nlohmann::json& element);
    // Whether the record names a work (its id is there).
    bool hasId() const { return !Id.is_null(); }
    // The work as the lists and the share menu hold it: its id, actor, class, film, time, video and dubber,
    // and its "userName" as `realName`; nothing else, and no blank rule.
    YCVoiceModel asListModel() const;

    nlohmann::json Id, dubbingUserId, dubbingInfoId, score, praiseNum, messageNum;
    std::string videoUrl, createTime, cname, urlPath, actorName, imgUrl, headPortraitUrl, userName, className;
};
