#pragma once

#include <nlohmann/json.hpp>

#include <string>

// One notice of a notice list: a friend request, a system or teacher notice, or a challenge. `isRead` means
// read (notices) or treated (friend requests). `id` tells notices apart (the message identifier, or the
// challenge's "pkId" when it has one).
struct NoticeRecord {
    std::string id;
    std::string sender;
    nlohmann::json content;
    bool isRead = false;
};
