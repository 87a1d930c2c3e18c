#pragma once

#include "messaging/NoticeRecord.h"

#include <memory>
#include <string>
#include <vector>

// The IM notice store: the notices kept for an IM user, by kind. The installed store is process-wide; the
// desktop one (the default) keeps nothing, so every list loads empty. Main thread only.
class NoticeStore {
public:
    enum class Kind { FriendRequests, TeacherNotices, SystemNotices, SentChallenges, ReceivedChallenges };

    virtual ~NoticeStore() = default;
    virtual std::vector<NoticeRecord> load(const std::string& imUserName, Kind kind);

    static NoticeStore& shared();
    // Installs `store`; null puts the empty desktop store back.
    static void setShared(std::shared_ptr<NoticeStore> store);
};
