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
    // The user's notices of a kind, newest first.
    virtual std::vector<NoticeRecord> load(const std::string& imUserName, Kind kind);
    // Keeps the record for the user: a new one, or in place of the user's record of that kind and id.
    virtual void save(const std::string& imUserName, Kind kind, const NoticeRecord& record);
    // Forgets the user's record of that kind and id.
    virtual void remove(const std::string& imUserName, Kind kind, const std::string& id);

    static NoticeStore& shared();
    // Installs `store`; null puts the empty desktop store back.
    static void setShared(std::shared_ptr<NoticeStore> store);
};
