#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

class AccountDefaults;

// The friends cache "defualtFriendsDic" of one IM user (AccountDefaults): each friend's "userId" to the
// friend's record of the last friend-list reply. Values user defaults cannot hold (null) are dropped.
// Beside it, the friends whose deletion the school has not confirmed yet: they stay out of the list until
// the deletion is sent again and succeeds.
class FriendsCache {
public:
    static constexpr const char* kPendingDeletions = "pendingFriendDeletions";

    explicit FriendsCache(AccountDefaults& defaults) : defaults_(defaults) {}

    // Replaces the cache by the records of a reply, in order (a later record of one "userId" wins), and posts
    // "friendsCacheChanged" (MessagingNotifications).
    void rewrite(const nlohmann::json& friends);
    // The cached record of a friend, or null.
    nlohmann::json record(const std::string& userId) const;
    nlohmann::json all() const;

    std::vector<std::string> pendingDeletions() const;
    void addPendingDeletion(const std::string& userId);
    void removePendingDeletion(const std::string& userId);

private:
    AccountDefaults& defaults_;
};
