#pragma once

#include "platform/services/ImPushOptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace svc {

// Where the device stands in the server's archive of an account: the archive id of the last archived message
// it stored, with the archive's time of it (milliseconds since 1970); before the first, no id and the time the
// device first signed in (0 before that).
struct ImArchiveMarker {
    std::string id;
    std::int64_t stampMs = 0;
};

// What the IM service keeps per account in the user defaults: the push options, the ignored groups and the place
// in the server's archive ("im.pushOptions.<user>", "im.ignoredGroups.<user>", "im.archiveMarker.<user>"), and which account signs in by itself at launch
// ("im.autoLoginUser": a user name, never a password).
class ImAccountSettings {
public:
    static ImPushOptions pushOptions(const std::string& imUserName);
    static void setPushOptions(const std::string& imUserName, const ImPushOptions& options);
    static std::vector<std::string> ignoredGroups(const std::string& imUserName);
    static void setIgnoredGroups(const std::string& imUserName, const std::vector<std::string>& groupIds);

    static ImArchiveMarker archiveMarker(const std::string& imUserName);
    static void setArchiveMarker(const std::string& imUserName, const ImArchiveMarker& marker);

    static bool autoLoginEnabled();
    static void setAutoLoginEnabled(bool enabled);
    static std::string autoLoginUser();
    static void setAutoLoginUser(const std::string& imUserName);
};

} // namespace svc
