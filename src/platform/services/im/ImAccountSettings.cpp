#include "platform/services/im/ImAccountSettings.h"

#include "platform/foundation/JsonInput.h"
#include "platform/foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

namespace svc {
namespace {

constexpr const char* kAutoLogin = "im.autoLogin";
constexpr const char* kAutoLoginUser = "im.autoLoginUser";

nlohmann::json stored(const std::string& key)
{
    return fnd::JsonInput::parse(fnd::UserDefaults::standard()->string(key));
}

void store(const std::string& key, const nlohmann::json& value)
{
    auto defaults = fnd::UserDefaults::standard();
    defaults->setValue(key, fnd::ArchiveValue(value.dump()));
    defaults->synchronize();
}

int hourOf(const nlohmann::json& json, const char* key, int fallback)
{
    const int hour = fnd::JsonInput::smallInteger(json, key, fallback);
    return hour >= 0 && hour <= 23 ? hour : fallback;
}

} // namespace

ImPushOptions ImAccountSettings::pushOptions(const std::string& imUserName)
{
    const nlohmann::json json = stored("im.pushOptions." + imUserName);
    ImPushOptions options;
    if (!json.is_object()) return options;
    options.displayStyle = fnd::JsonInput::smallInteger(json, "displayStyle") == 1 ? 1 : 0;
    options.noDisturbing = fnd::JsonInput::integer(json, "noDisturbing") != 0;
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
    for (const auto& group : json)
        if (group.is_string()) groups.push_back(group.get<std::string>());
    return groups;
}

void ImAccountSettings::setIgnoredGroups(const std::string& imUserName, const std::vector<std::string>& groupIds)
{
    store("im.ignoredGroups." + imUserName, groupIds);
}

ImArchiveMarker ImAccountSettings::archiveMarker(const std::string& imUserName)
{
    const nlohmann::json json = stored("im.archiveMarker." + imUserName);
    if (!json.is_object()) return {};
    return {fnd::JsonInput::text(json, "id"), fnd::JsonInput::integer(json, "stamp")};
}

void ImAccountSettings::setArchiveMarker(const std::string& imUserName, const ImArchiveMarker& marker)
{
    store("im.archiveMarker." + imUserName, {{"id", marker.id}, {"stamp", marker.stampMs}});
}

bool ImAccountSettings::autoLoginEnabled() { return fnd::UserDefaults::standard()->boolean(kAutoLogin); }

void ImAccountSettings::setAutoLoginEnabled(bool enabled)
{
    auto defaults = fnd::UserDefaults::standard();
    defaults->setValue(kAutoLogin, fnd::ArchiveValue(enabled));
    defaults->synchronize();
}

std::string ImAccountSettings::autoLoginUser() { return fnd::UserDefaults::standard()->string(kAutoLoginUser); }

void ImAccountSettings::setAutoLoginUser(const std::string& imUserName)
{
    auto defaults = fnd::UserDefaults::standard();
    if (imUserName.empty())
        defaults->removeValue(kAutoLoginUser);
    else
        defaults->setValue(kAutoLoginUser, fnd::ArchiveValue(imUserName));
    defaults->synchronize();
}

} // namespace svc
