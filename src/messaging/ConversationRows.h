#pragma once

#include "platform/services/ImClient.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The conversation list's rules, apart from the screen: which IM messages are notices to purge, which
// conversations are listed and in what order, the partner a row shows, and the row texts.
class ConversationRows {
public:
    // Every stored conversation with its read notices removed from the IM store (only messages of notice
    // senders count as notices; unread ones stay for the hub to import), newest latest message first.
    static std::vector<svc::ImConversation> loadDataSource(svc::ImClient& im);
    // The conversations to list, in order: an emptied conversation is removed from the IM store and not
    // listed; one still holding a notice (unread) is not listed.
    static std::vector<svc::ImConversation> listed(svc::ImClient& im, const std::vector<svc::ImConversation>& all);
    // The partner of a conversation: the friend's cached record, else the other side of a challenge the
    // latest message carries (with "pkId" when `forDisplay`), else an empty object.
    static nlohmann::json partner(svc::ImClient& im, const svc::ImConversation& conversation,
                                  const nlohmann::json& friendsCache, const std::string& pupilUserName,
                                  bool forDisplay);
    // The row record: the partner with "detailMsg", "time" and "unreadCount".
    static nlohmann::json row(svc::ImClient& im, const svc::ImConversation& conversation,
                              const nlohmann::json& friendsCache, const std::string& pupilUserName);

    static std::string subTitleMessage(const std::optional<svc::ImMessage>& latest);
    // "HH:mm" today, "昨天 HH:mm" yesterday, "yyyy-MM-dd" before, on the application clock; empty without a
    // message.
    static std::string lastMessageTime(const std::optional<svc::ImMessage>& latest);
    // The badge's font size for an unread count (0 for none): 13 for 1 to 8, 10 for 9, 12 for 10 to 98,
    // 10 from 99.
    static double badgeFontSize(std::int64_t count);
};
