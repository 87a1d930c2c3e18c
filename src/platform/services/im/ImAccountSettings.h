#pragma once

#include "platform/services/ImPushOptions.h"
#include "platform/services/im/ImArchiveMarker.h"

#include <optional>
#include <string>
#include <vector>

namespace svc {

// What the IM service keeps per account in the user defaults: the push options and the ignored groups
// ("im.pushOptions.<user>", "im.ignoredGroups.<user>"), and which account signs in by itself at launch
// ("im.autoLoginUser": a user name, never a password). Each change is one write of the settings file. The place
// in the server's archive lives in the message store; an earlier version kept it here ("im.archiveMarker.<user>"),
// and it is read once from here into the store.
class ImAccountSettings {
public:
    static ImPushOptions pushOptions(const std::string& imUserName);
    static void setPushOptions(const std::string& imUserName, const ImPushOptions& options);
    static std::vector<std::string> ignoredGroups(const std::string& imUserName);
    static void setIgnoredGroups(const std::string& imUserName, const std::vector<std::string>& groupIds);

    // The place an earlier version kept (nothing when none), and its removal once the store holds it.
    static std::optional<ImArchiveMarker> formerArchiveMarker(const std::string& imUserName);
    static void forgetFormerArchiveMarker(const std::string& imUserName);

    static bool autoLoginEnabled();
    static void setAutoLoginEnabled(bool enabled);
    static std::string autoLoginUser();
    static void setAutoLoginUser(const std::string& imUserName);
};

} // namespace svc
