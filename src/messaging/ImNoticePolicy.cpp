/*
 * Decides whether a message's notice keys count by looking its sender up in the configured list;
 * readers get the whole ext or a copy without those keys.
 */
#include "messaging/ImNoticePolicy.h"

#include "platform/foundation/Configuration.h"

#include <array>

namespace {

constexpr std::array<const char*, 5> kNoticeKeys{"homework", "check", "system", "pk", "pkId"};

} // namespace

bool ImNoticePolicy::isNoticeSender(const std::string& imUserName)
{
    if (imUserName.empty()) return false;
    // A missing or wrongly typed "im" or "noticeSenders" means that nobody is a notice sender;
    // entries that are not strings are passed over.
    const auto& values = fnd::Configuration::shared()->values();
    const auto im = values.find("im");
    if (im == values.end() || !im->is_object()) return false;
    const auto senders = im->find("noticeSenders");
    if (senders == im->end() || !senders->is_array()) return false;
    for (const auto& sender : *senders)
        if (sender.is_string() && sender.get<std::string>() == imUserName) return true;
    return false;
}

nlohmann::json ImNoticePolicy::noticeExt(const svc::ImMessage& message)
{
    if (!message.ext.is_object() || isNoticeSender(message.from)) return message.ext;
    // The message is const, so the keys are erased from a copy; an absent key is no error.
    nlohmann::json ext = message.ext;
    for (const char* key : kNoticeKeys) ext.erase(key);
    return ext;
}

bool ImNoticePolicy::carries(const svc::ImMessage& message, const char* key)
{
    return message.ext.is_object() && message.ext.contains(key) && isNoticeSender(message.from);
}
