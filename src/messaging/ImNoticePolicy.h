#pragma once

#include "platform/services/ImClient.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

// Who may send notices. A message may carry the notice keys ("homework", "check", "system", "pk", "pkId")
// only when it comes from an account listed in the configuration's "im.noticeSenders"; from anyone else it
// is plain chat, whatever its ext claims. Every reader of the notice keys asks here.
class ImNoticePolicy {
public:
    static bool isNoticeSender(const std::string& imUserName);
    // The ext as far as it counts: a notice sender's whole ext, else the ext without the notice keys.
    static nlohmann::json noticeExt(const svc::ImMessage& message);
    // Whether the message counts as carrying `key`.
    static bool carries(const svc::ImMessage& message, const char* key);
};
