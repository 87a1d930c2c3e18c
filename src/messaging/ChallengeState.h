#pragma once

#include "messaging/NoticeRecord.h"

#include <cstdint>
#include <string>

// The life of a stored challenge, told by its "result": -2 waiting for the challenged pupil, 5 accepted on
// this device, -1 a refusal sent from the list and accepted, -3 or 3 refused, anything else finished. Only
// a waiting challenge is unread.
class ChallengeState {
public:
    static constexpr std::int64_t kWaiting = -2, kAccepted = 5, kRefusedHere = -1;

    static std::int64_t result(const NoticeRecord& challenge);
    static bool isSent(const NoticeRecord& challenge);
    static bool isRefused(std::int64_t result) { return result == -3 || result == 3; }
    // The challenge as first stored: unread while waiting.
    static NoticeRecord arrived(NoticeRecord challenge);
    // The stored challenge after a later message about it: its time, result and scores from the message,
    // its names, pictures, word list and first message kept; an accepted one stays accepted when the message
    // still says waiting.
    static NoticeRecord updated(NoticeRecord stored, const NoticeRecord& message);
    // The stored challenge with a new result, read.
    static NoticeRecord withResult(NoticeRecord stored, std::int64_t result);
};
