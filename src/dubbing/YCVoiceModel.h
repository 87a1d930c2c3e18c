#pragma once

#include <nlohmann/json.hpp>

#include <string>

// One dubbing work as the gallery's lists show it. Text fields never hold an empty value ("无" instead);
// number fields hold what the reply holds under their key (null when the key is absent).
class YCVoiceModel {
public:
    YCVoiceModel() = default;
    // One element of a list reply's "data".
    static YCVoiceModel initWithDic(const nlohmann::json& element);

    // "无" for a blank value, else the value's text.
    static std::string verificationString(const nlohmann::json& value);
    // What a reply's `element` holds under `key` (null when it is no object or lacks the key).
    static nlohmann::json valueOf(const nlohmann::json& element, const char* key);
    // verificationString of that value.
    static std::string textOf(const nlohmann::json& element, const char* key);
    // Absent, null, or a string that is empty once spaces and tabs are trimmed (line breaks stay).
    static bool isBlankString(const nlohmann::json& value);
    // Percent-escapes (UTF-8) what may not stand in a URL (bytes above ASCII, blanks, quotes, brackets, "%"),
    // keeping the URL's own delimiters.
    static std::string escapedForUrl(const std::string& text);
    // A number field as decimal text ("" when it holds nothing).
    static std::string numberText(const nlohmann::json& value);

    nlohmann::json voiceID;
    std::string actorName, className, cname, realName, createTime, videoUrl, urlPath, imageUrl;
    nlohmann::json dubbingInfoId, dubbingUserId, messageNum, praiseNum, score;
};
