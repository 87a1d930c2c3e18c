#pragma once

#include "messaging/NoticeRecord.h"
#include "platform/services/ImClient.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Turns IM messages that carry notices into notice records and hands them to their lists. Only a notice
// sender's message counts as a notice (ImNoticePolicy); its text is shown with the emoticon codes turned
// back into emoji.
class NoticeRouter {
public:
    // The teacher-marking record of a "check" message: "teachersname", "subject", "isread", "messagetime",
    // "messageId".
    static NoticeRecord teacherRecord(const svc::ImMessage& message);
    // The system-news record of a "system" message: "subject", "isread", "messagetime", "messageId".
    static NoticeRecord systemRecord(const svc::ImMessage& message);
    // The challenge record of a "pk" message: the challenge object with "messagetime", "messageId" and the
    // ext's "pkId" over the object's own; nothing when the "pk" text is no JSON object.
    static std::optional<NoticeRecord> challengeRecord(const svc::ImMessage& message);

    // A message that came: an unread notice goes to its list ("check" before "pk" before "system"); read
    // messages, plain chat and "homework" change nothing here.
    static void routeMessage(const svc::ImMessage& message);
    // A friend request that came: stored for the signed-in user with the request message's first field
    // ("%@|%@"), or our text naming the applicant when there is no message; then the hub recounts.
    static void routeFriendRequest(const std::string& applicant, const std::optional<std::string>& requestMessage);
};
