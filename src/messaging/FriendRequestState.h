#pragma once

#include "messaging/NoticeRecord.h"

#include <cstdint>
#include <string>

// The state of a received friend request as its stored record tells it. An acceptance counts as done only
// once the school confirmed it (request 63): until then the record is accepted but unconfirmed (our own
// "confirmed" 0 in its content) and the row offers the acceptance again, as a retry of the school request.
class FriendRequestState {
public:
    enum State { Untreated, AcceptedUnconfirmed, Accepted, Refused };

    static State of(const NoticeRecord& entry);
    // The text the row shows: the first field of the request message.
    static std::string reason(const NoticeRecord& entry);
    // The entry treated now (`atMilliseconds`): accepted (confirmed by the school or not) or refused.
    static NoticeRecord accepted(NoticeRecord entry, bool confirmed, std::int64_t atMilliseconds);
    static NoticeRecord refused(NoticeRecord entry, std::int64_t atMilliseconds);
};
