#pragma once

#include "platform/services/ImPushOptions.h"

#include <string>
#include <vector>

namespace svc {

// What the IM service keeps per account in the user defaults: the push options and the ignored groups
// ("im.pushOptions.<user>", "im.ignoredGroups.<user>"), and which account signs in by itself at launch
// ("im.autoLoginUser": a user name, never a password).
class ImAccountSettings {
public:
    static ImPushOptions pushOptions(const std::string& imUserName);
    static void setPushOptions(const std::string& imUserName, const ImPushOptions& options);
    static std::vector<std::string> ignoredGroups(const std::string& imUserName);
    static void setIgnoredGroups(const std::string& imUserName, const std::vector<std::string>& groupIds);

    static bool autoLoginEnabled();
    static void setAutoLoginEnabled(bool enabled);
    static std::string autoLoginUser();
    static void setAutoLoginUser(const std::string& imUserName);
};

} // namespace svc
