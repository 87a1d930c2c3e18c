#pragma once

#include "schoolserver/SchoolServer.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace schoolserver {

/// The dubbing gallery of the local school server, over "dubbing.json" of the data folder:
///   {"works": [work record...], "monthTop": [id...], "historyTop": [id...], "best": [id...],
///    "classmates": [{"name", "uid"}...]}
/// Work records carry the keys the gallery reads ("id", "cname", "realName", "className", "createTime",
/// "imgUrl", "praiseNum", ...); "${base}" in a text becomes the server's base address. It answers
///   dubbingDsListMonthForPhone, dubbingDsListHistoryForPhone, dubbingDsListBestForPhone
///                          [domain, begin, length]: that slice of the ranked ids
///   dsListNewestPageForPhone  [domain, page, pageSize]: the works newest first ("createTime"), that page
///   ifHasPraiseTodayForPhone  [userId, workId]: "result" 1 once per pupil, work and day (the count rises), then 2
///   dubbingShareForPhone   the share is kept as one line of received/dubbing/shares.jsonl; "result" 1
///   findAllShareFriendForPhone  the classmates
///   queryHisVoiceForPhone  [dubbingUserId, domain, limtNum]: six of that dubber's works from the offset limtNum
///   querySameVoiceForPhone [dubbingInfoId, domain, limtNum, dubbingUserId]: six other dubbers' works of that
///                          film from the offset limtNum
///   findDubbingRecordForPhone  [id]: "data" [the work's record], or "result" 0 for an unknown id
///   dubbingTranscodingForPhone [id]: "data" the work's video address
/// and the comments of "comments" ({"WORKID": [comment with its "replies"...]}), held in memory:
/// (a work with comments there counts them as its "messageNum"):
///   getDubbingRecordMessageForPhone [workId, domain, page, pageSize]: that page of the work's comments, newest
///                          first, "replayto" -2 on those with replies
///   getReplaytoMessageForPhone [parentId, domain]: the comment's replies, oldest first
///   saveCommentsForPhone   [domain, content, senderId, senderName, dubbingUserId, workId, messageId, cname]
///   saveReplyMessageForPhone [domain, content, senderId, senderName, receiverId, workId, messageId, cname,
///                          receiverName, messageType]: a reply to the comment messageId ("result" 0 without it)
///   deleteDubbingMessageForPhone [messageId]: names no writer, so only the device that wrote a record may delete
///                          it ("result" 0 from another; seeded records name none and any device may)
/// Each write is kept as one line of received/dubbing/comments.jsonl with the envelope's "device".
/// and serves the share page "/shareDubbingAction.action?reid=ID&domainUrl=..." as a small HTML page naming
/// the work. Every list reply is {"result": 1, "data": [...]}.
class DubbingSite {
public:
    static constexpr const char* kFileName = "dubbing.json";
    static constexpr const char* kSharePagePath = "/shareDubbingAction.action";
    using Log = std::function<void(const std::string& line)>;
    using Base = std::function<std::string()>;

    /// Registers the answers with `server` when the folder has the dubbing file; null without it. The share
    /// page is answered through `sharePage` by the data site's file source.
    static std::shared_ptr<DubbingSite> install(SchoolServer& server, const std::filesystem::path& folder, Log log);

    DubbingSite(std::filesystem::path folder, nlohmann::json data, Base base, Log log);

    SchoolServer::Reply answer(const SchoolServer::Request& request);
    SchoolServer::Reply sharePage(const SchoolServer::Request& request);

private:
    nlohmann::json reply(const std::string& action, const nlohmann::json& paras, const std::string& device);
    nlohmann::json ranked(const char* list, const nlohmann::json& paras) const;
    nlohmann::json newest(const nlohmann::json& paras) const;
    nlohmann::json matching(const char* key, const std::string& value, const std::string& otherThanDubber,
                            const std::string& offset) const;
    nlohmann::json praise(const nlohmann::json& paras);
    nlohmann::json share(const nlohmann::json& paras) const;
    nlohmann::json comments(const nlohmann::json& paras) const;
    nlohmann::json replies(const nlohmann::json& paras) const;
    nlohmann::json saveComment(const nlohmann::json& paras, const std::string& device);
    nlohmann::json saveReply(const nlohmann::json& paras, const std::string& device);
    nlohmann::json deleteMessage(const nlohmann::json& paras, const std::string& device);
    nlohmann::json* comment(const std::string& id);
    nlohmann::json newMessage(const nlohmann::json& paras, const std::string& device);
    void keep(const std::string& action, const nlohmann::json& record) const;
    const nlohmann::json* work(const std::string& id) const;
    nlohmann::json shown(const nlohmann::json& work) const;

    std::filesystem::path folder_;
    nlohmann::json data_;
    Base base_;
    Log log_;
    std::mutex mutex_;
    std::set<std::string> praisedToday_;
    long long nextMessageId_ = 1;
};

}  // namespace schoolserver
