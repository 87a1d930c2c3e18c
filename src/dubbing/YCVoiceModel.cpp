/*
 * Converts loosely typed reply elements into a work's fields. Reading happens in layers: valueOf
 * fetches a key or null, verificationString turns that into text with a placeholder for blanks,
 * and textOf joins the two. Number fields skip the text step and keep their JSON type until
 * numberText prints them.
 */
#include "dubbing/YCVoiceModel.h"


#include <cstdio>

namespace {

const char* const kBlank = "无";

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would never end.
std::string replacedAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

nlohmann::json YCVoiceModel::valueOf(const nlohmann::json& element, const char* key)
{
    // Both tests come before at, which throws on a value that is no object and on a missing key.
    return element.is_object() && element.contains(key) ? element.at(key) : nlohmann::json();
}

std::string YCVoiceModel::textOf(const nlohmann::json& element, const char* key)
{
    return verificationString(valueOf(element, key));
}

// Works byte by byte, so "a b" becomes "a%20b" and a multi-byte character gives one escape per
// byte. Since "%" is escaped too, a second pass would change "%20" into "%2520": apply it once, to
// unescaped text.
std::string YCVoiceModel::escapedForUrl(const std::string& text)
{
    static const std::string kEscaped = " \"#%<>[\\]^`{|}";
    std::string out;
    for (const char ch : text) {
        // Made unsigned because char may be signed, and bytes above ASCII would then compare as
        // negative and print with extra hex digits.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte <= 0x20 || byte >= 0x7F || kEscaped.find(ch) != std::string::npos) {
            // Room for "%", two hex digits and the closing null.
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", byte);
            out += code;
        } else {
            out += ch;
        }
    }
    return out;
}

bool YCVoiceModel::isBlankString(const nlohmann::json& value)
{
    if (value.is_null())
        return true;
    // Numbers, booleans, objects and arrays are not blank, so a 0 stays a value.
    if (!value.is_string())
        return false;
    const std::string& text = value.get_ref<const std::string&>();
    return text.find_first_not_of(" \t") == std::string::npos;
}

std::string YCVoiceModel::verificationString(const nlohmann::json& value)
{
    if (isBlankString(value))
        return kBlank;
    // A string is taken directly because dump would wrap it in quotes; a number 5 becomes "5".
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string YCVoiceModel::numberText(const nlohmann::json& value)
{
    if (value.is_null())
        return {};
    return value.is_string() ? value.get<std::string>() : value.dump();
}

YCVoiceModel YCVoiceModel::initWithDic(const nlohmann::json& element)
{
    YCVoiceModel model;
    model.voiceID = valueOf(element, "id");
    model.actorName = textOf(element, "actorName");
    model.className = textOf(element, "className");
    model.cname = textOf(element, "cname");
    model.realName = textOf(element, "realName");
    // The fallback depends on the key being absent, not on its value: a "realName" that is present
    // but null stays "无" and "userName" is not consulted.
    if (!element.is_object() || !element.contains("realName"))
        model.realName = textOf(element, "userName");
    model.createTime = textOf(element, "createTime");
    model.videoUrl = textOf(element, "videoUrl");
    model.urlPath = textOf(element, "urlPath");
    const nlohmann::json image = valueOf(element, "imgUrl");
    // A value that is no string counts as no address, and an empty string stays empty through the
    // escape and then becomes "无".
    model.imageUrl = image.is_string() ? verificationString(escapedForUrl(image.get<std::string>())) : kBlank;
    // Runs on the finished text and changes every ".xml" in it; the placeholder contains none and
    // passes unchanged.
    model.urlPath = replacedAll(model.urlPath, ".xml", ".jpg");
    model.dubbingInfoId = valueOf(element, "dubbingInfoId");
    model.dubbingUserId = valueOf(element, "dubbingUserId");
    model.messageNum = valueOf(element, "messageNum");
    model.praiseNum = valueOf(element, "praiseNum");
    model.score = valueOf(element, "score");
    return model;
}
