#pragma once

#include "schoolserver/CardAnswers.h"
#include "schoolserver/SchoolServer.h"
#include "schoolserver/UploadQuota.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace schoolserver {

/// The homework answers of the local school server:
///   submitAnswer       a result of a listening self-report or a card (status 0)
///   submitCardAnswer   an answer card: the Base64 JSON answers decoded and kept with the user, homework,
///                      worktype and exam ids as received/cards/N.json (`CardAnswers`: only each homework's
///                      last card number stays in memory), status 0; an undecodable card is refused with status 1
///                      and not kept
///   getOtherHomeWorks  the data folder's answer passed through, with a non-zero "scoreId" on every homework
///                      a card was kept for (that of its last card), found by the homework's id
///   the exam-score servlet (kExamScorePath)  a postponed test's answer zip: the query and form fields it needs
///                      ("filename", "domain", "fileSize", each of at most 256 bytes; others are not kept) are
///                      kept in their order under received/examscore/N.json (without the upload token,
///                      with the score id handed out) and the zip beside it (its spooled file moved there, never
///                      read into memory, its room reserved in the quota first), and the answer is
///                      {"status": 0, "scoreId": n, "score": s} with a new n, or the scripted reply
///                      when one is set; an upload without a file is refused with 400. The room of the whole
///                      body is taken as it arrives, after its announced length was found to fit (`SchoolServer::Room`)
///   getHomeworkScore   the "scoreList" of the requested score ids that the servlet handed out
/// The kept uploads are read back at the start, so score ids survive a restart and new ones continue
/// after them: every record's score id, but only the last 1000 records whole, and none past 64 KiB. Records are
/// numbered as `NumberedRecords` keeps them (after the highest on disk, never over a file; unreadable or oversized
/// ones set aside unread), and a new score id is past every number's, so no id comes twice whatever records are
/// missing or unread.
/// Everything kept is a state file: what cannot be written whole answers 500 (no score id, the
/// id not used up); a zip past the uploads' quota answers 507. The log tells each action and its outcome, never the upload token.
class HomeworkSite {
public:
    static constexpr const char* kExamScorePath = "/parlora_examscore/SimplUploadFileServlet";
    static constexpr double kDemoScore = 86.5;
    /// A kept card's "scoreId" in the homework list: this plus its number.
    static constexpr long long kCardScoreBase = 5000;
    /// The exam-score servlet's first score id; record N never has an id past this plus N - 1.
    static constexpr long long kFirstScoreId = 1001;
    using Log = std::function<void(const std::string& line)>;

    /// Registers the answers above with `server` (after the data folder's, which they replace); the state
    /// lives as long as the handlers.
    static std::shared_ptr<HomeworkSite> install(SchoolServer& server, const std::filesystem::path& folder, Log log,
                                                 UploadQuota quota = {});

    HomeworkSite(std::filesystem::path folder, Log log);

    /// Answers the next exam-score uploads with `reply` instead of a new score (nullopt: score again).
    void setScriptedExamReply(std::optional<SchoolServer::Reply> reply);
    /// The uploads, oldest first: {"query": [[key, value]...], "fields": [[name, value]...], "file": name,
    /// "parts": [name...] in the order sent}; those of earlier runs as kept on disk.
    std::vector<nlohmann::json> examUploads() const;

    SchoolServer::Reply answerExamScore(const SchoolServer::Request& request);
    SchoolServer::Reply answerScores(const SchoolServer::Request& request) const;
    SchoolServer::Reply answerCard(const SchoolServer::Request& request);
    /// `reply` (the website homework list) with the "scoreId" of every homework a card was kept for.
    SchoolServer::Reply withCardScores(SchoolServer::Reply reply) const;
    /// The cards kept, oldest first, read back from their files: {"userId", "homeworkId", "worktype", "examId", "answers"}.
    std::vector<nlohmann::json> cards() const;
    // Keeps a listening self-report's parameters as received/answers/<n>.json (the answer is the last).
    SchoolServer::Reply answerSubmit(const SchoolServer::Request& request);

private:
    /// Writes the upload's record and zip; false (nothing kept) when they cannot be written whole.
    bool keep(const nlohmann::json& upload, const FileReply::Part& zip, std::optional<long long> scoreId);
    /// Writes them as number `number`; false with `errno` EEXIST when that number is taken (nothing kept).
    bool keepAs(std::uint64_t number, const std::string& record, const FileReply::Part& zip) const;
    void loadKept();
    /// Takes a kept record's score id and, when `whole`, the upload it tells.
    void readKept(std::istream& in, bool whole);
    std::filesystem::path keptFolder() const;

    std::filesystem::path folder_;
    Log log_;
    mutable std::mutex mutex_;
    std::optional<SchoolServer::Reply> scripted_;
    UploadQuota quota_;
    std::vector<nlohmann::json> uploads_;
    CardAnswers cards_;
    std::map<std::string, double> scores_;
    long long nextScoreId_ = kFirstScoreId;
    std::uint64_t lastKept_ = 0;  // the highest record number in the kept folder
};

}  // namespace schoolserver
