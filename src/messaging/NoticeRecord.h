#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// One notice of a notice list: a friend request, a system or teacher notice, or a challenge. `isRead` means
// read (notices) or treated (friend requests). `id` tells notices apart (the message identifier, or the
// challenge's "pkId" when it has one, the applicant's IM user name for a friend request). `time` is when the
// message came, in milliseconds since 1970.
struct NoticeRecord {
    std::string id;
    std::string sender;
    nlohmann::json content;
    bool isRead = false;
    std::int64_t time = 0;
};
