/*
 * Reads the state of a challenge from the "result" in its JSON content and keeps isRead in step
 * with it. The functions that change a record work on their own copy and return it, so nothing
 * changes for the caller until it stores what comes back.
 */
#include "messaging/ChallengeState.h"

#include "platform/foundation/JsonInput.h"

std::int64_t ChallengeState::result(const NoticeRecord& challenge)
{
    // A missing "result", like content that is not an object, counts as waiting, and so as unread.
    return challenge.content.is_object() ? fnd::JsonInput::integer(challenge.content, "result", kWaiting) : kWaiting;
}

bool ChallengeState::isSent(const NoticeRecord& challenge)
{
    return challenge.content.is_object() && fnd::JsonInput::integer(challenge.content, "vs") != 0;
}

NoticeRecord ChallengeState::arrived(NoticeRecord challenge)
{
    challenge.isRead = result(challenge) != kWaiting;
    return challenge;
}

NoticeRecord ChallengeState::updated(NoticeRecord stored, const NoticeRecord& message)
{
    if (!stored.content.is_object()) stored.content = nlohmann::json::object();
    const std::int64_t incoming = result(message);
    // A stored 5 that meets a late -2 stays 5; a message with another result, say 3, replaces it.
    const bool keepAccepted = result(stored) == kAccepted && incoming == kWaiting;
    if (!keepAccepted) stored.content["result"] = incoming;
    // A key the message lacks leaves the stored value as it was.
    for (const char* key : {"fromScore", "toScore", "messagetime"})
        if (message.content.is_object() && message.content.contains(key)) stored.content[key] = message.content[key];
    stored.time = message.time;
    // Taken from the merged result and not from the message's, so a kept acceptance stays read.
    stored.isRead = result(stored) != kWaiting;
    return stored;
}

NoticeRecord ChallengeState::withResult(NoticeRecord stored, std::int64_t newResult)
{
    if (!stored.content.is_object()) stored.content = nlohmann::json::object();
    stored.content["result"] = newResult;
    stored.isRead = true;
    return stored;
}
