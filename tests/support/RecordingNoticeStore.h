#pragma once

#include "messaging/NoticeStore.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// A notice store with scripted contents that reports every load ("load KIND USER") to `onLoad` and keeps
// every save as "save KIND USER ID" in `saved` (the contents stay as scripted).
class RecordingNoticeStore : public NoticeStore {
public:
    std::map<Kind, std::vector<NoticeRecord>> contents;
    std::function<void(const std::string&)> onLoad;
    std::vector<std::string> saved;

    static const char* nameOf(Kind kind)
    {
        switch (kind) {
        case Kind::FriendRequests: return "friends";
        case Kind::TeacherNotices: return "teachers";
        case Kind::SystemNotices: return "system";
        case Kind::SentChallenges: return "sentChallenges";
        case Kind::ReceivedChallenges: return "receivedChallenges";
        }
        return "?";
    }

    std::vector<NoticeRecord> load(const std::string& imUserName, Kind kind) override
    {
        if (onLoad) onLoad(std::string("load ") + nameOf(kind) + " " + imUserName);
        return contents[kind];
    }
    void save(const std::string& imUserName, Kind kind, const NoticeRecord& record) override
    {
        saved.push_back(std::string("save ") + nameOf(kind) + " " + imUserName + " " + record.id);
    }
};

} // namespace testsupport
