/*
 * Keeps IM settings in the standard user defaults. Push options, ignored groups and the former
 * archive marker are JSON texts under a prefix plus the IM user name, so each account has its own,
 * while the auto-login flag and user are single values for the whole application. Setters write
 * what they are given; the readers check kinds and ranges and fall back to defaults.
 */
#include "platform/services/im/ImAccountSettings.h"

#include "platform/foundation/JsonInput.h"
#include "platform/foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

namespace svc {
namespace {

constexpr const char* kAutoLogin = "im.autoLogin";
constexpr const char* kAutoLoginUser = "im.autoLoginUser";
// A prefix completed by the IM user name; changing it would make markers already stored
// unreachable.
const std::string kFormerMarker = "im.archiveMarker.";

nlohmann::json stored(const std::string& key)
{
    // The result can be of any JSON kind, so callers test for an object or array before using it.
    return fnd::JsonInput::parse(fnd::UserDefaults::standard()->string(key));
}

void store(const std::string& key, const nlohmann::json& value)
{
    // dump throws on a string that is not valid UTF-8, so group ids must be valid.
    fnd::UserDefaults::standard()->setValue(key, fnd::ArchiveValue(value.dump()));
}

int hourOf(const nlohmann::json& json, const char* key, int fallback)
{
    const int hour = fnd::JsonInput::smallInteger(json, key, fallback);
    // An hour out of range counts as missing: with a fallback of 22, a stored 7 gives 7 and a
    // stored 24 gives 22.
    return hour >= 0 && hour <= 23 ? hour : fallback;
}

} // namespace

ImPushOptions ImAccountSettings::pushOptions(const std::string& imUserName)
{
    const nlohmann::json json = stored("im.pushOptions." + imUserName);
    ImPushOptions options;
    if (!json.is_object()) return options;
    // Only 1 is kept; a stored 5 reads as 0.
    options.displayStyle = fnd::JsonInput::smallInteger(json, "displayStyle") == 1 ? 1 : 0;
    options.noDisturbing = fnd::JsonInput::integer(json, "noDisturbing") != 0;
    // The struct's own initial hours serve as fallbacks, so the defaults are defined in
    // ImPushOptions alone.
    options.noDisturbingStartHour = hourOf(json, "startHour", options.noDisturbingStartHour);
    options.noDisturbingEndHour = hourOf(json, "endHour", options.noDisturbingEndHour);
    return options;
}

void ImAccountSettings::setPushOptions(const std::string& imUserName, const ImPushOptions& options)
{
    store("im.pushOptions." + imUserName, {{"displayStyle", options.displayStyle},
                                           {"noDisturbing", options.noDisturbing ? 1 : 0},
                                           {"startHour", options.noDisturbingStartHour},
                                           {"endHour", options.noDisturbingEndHour}});
}

std::vector<std::string> ImAccountSettings::ignoredGroups(const std::string& imUserName)
{
    std::vector<std::string> groups;
    const nlohmann::json json = stored("im.ignoredGroups." + imUserName);
    if (!json.is_array()) return groups;
    // Entries that are not strings are skipped and the rest keep their order: ["a", 5, "b"] gives
    // "a" and "b".
    for (const auto& group : json)
        if (group.is_string()) groups.push_back(group.get<std::string>());
    return groups;
}

void ImAccountSettings::setIgnoredGroups(const std::string& imUserName, const std::vector<std::string>& groupIds)
{
    store("im.ignoredGroups." + imUserName, groupIds);
}

std::optional<ImArchiveMarker> ImAccountSettings::formerArchiveMarker(const std::string& imUserName)
{
    const nlohmann::json json = stored(kFormerMarker + imUserName);
    // Only a value that is not an object counts as no marker; an object lacking a member still
    // gives a marker with that member at its default.
    if (!json.is_object()) return std::nullopt;
    return ImArchiveMarker{fnd::JsonInput::text(json, "id"), fnd::JsonInput::integer(json, "stamp")};
}

void ImAccountSettings::forgetFormerArchiveMarker(const std::string& imUserName)
{
    fnd::UserDefaults::standard()->removeValue(kFormerMarker + imUserName);
}

bool ImAccountSettings::autoLoginEnabled() { return fnd::UserDefaults::standard()->boolean(kAutoLogin); }

void ImAccountSettings::setAutoLoginEnabled(bool enabled)
{
    fnd::UserDefaults::standard()->setValue(kAutoLogin, fnd::ArchiveValue(enabled));
}

std::string ImAccountSettings::autoLoginUser() { return fnd::UserDefaults::standard()->string(kAutoLoginUser); }

void ImAccountSettings::setAutoLoginUser(const std::string& imUserName)
{
    auto defaults = fnd::UserDefaults::standard();
    // An empty name clears the setting, so no key is left behind with an empty text.
    if (imUserName.empty())
        defaults->removeValue(kAutoLoginUser);
    else
        defaults->setValue(kAutoLoginUser, fnd::ArchiveValue(imUserName));
}

} // namespace svc
