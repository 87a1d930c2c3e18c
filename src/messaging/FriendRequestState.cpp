/*
 * Reads a friend request's state from its read flag and content fields, and writes those same
 * fields when the request is answered. accepted and refused work on a copy and return it, so
 * storing the result is left to the caller.
 */
#include "messaging/FriendRequestState.h"

#include "platform/foundation/JsonInput.h"

namespace {

constexpr const char* kConfirmed = "confirmed";

NoticeRecord treated(NoticeRecord entry, int style, std::int64_t at)
{
    // Assigning by key throws on a JSON array or string, so content of another type is replaced by
    // an empty object.
    if (!entry.content.is_object()) entry.content = nlohmann::json::object();
    entry.content["applyStyle"] = style;
    entry.content["isread"] = 1;
    entry.isRead = true;
    entry.time = at;
    return entry;
}

} // namespace

FriendRequestState::State FriendRequestState::of(const NoticeRecord& entry)
{
    if (!entry.isRead) return Untreated;
    const nlohmann::json& content = entry.content;
    if (!content.is_object() || fnd::JsonInput::integer(content, "applyStyle") != 1) return Refused;
    // A record without the field counts as confirmed; an explicit 0 is what marks an acceptance
    // for retry.
    return fnd::JsonInput::integer(content, kConfirmed, 1) != 0 ? Accepted : AcceptedUnconfirmed;
}

std::string FriendRequestState::reason(const NoticeRecord& entry)
{
    return entry.content.is_object() ? fnd::JsonInput::text(entry.content, "applyMessage") : std::string();
}

NoticeRecord FriendRequestState::accepted(NoticeRecord entry, bool confirmed, std::int64_t at)
{
    entry = treated(std::move(entry), 1, at);
    entry.content[kConfirmed] = confirmed ? 1 : 0;
    return entry;
}

NoticeRecord FriendRequestState::refused(NoticeRecord entry, std::int64_t at)
{
    entry = treated(std::move(entry), 0, at);
    // A refusal drops the confirmation left by an earlier acceptance.
    entry.content.erase(kConfirmed);
    return entry;
}
