#include "schoolserver/HomeworkSite.h"

#include <fstream>
#include <sstream>

namespace schoolserver {

namespace fs = std::filesystem;

namespace {

// The query's pairs in their order; values are not decoded beyond what the client escaped.
nlohmann::json queryPairs(const std::string& query)
{
    nlohmann::json pairs = nlohmann::json::array();
    std::istringstream in(query);
    std::string item;
    while (std::getline(in, item, '&')) {
        const auto equals = item.find('=');
        pairs.push_back({item.substr(0, equals), equals == std::string::npos ? "" : item.substr(equals + 1)});
    }
    return pairs;
}

SchoolServer::Reply status0() { return {200, R"({"status":0})"}; }

}  // namespace

std::shared_ptr<HomeworkSite> HomeworkSite::install(SchoolServer& server, const fs::path& folder, Log log)
{
    auto site = std::make_shared<HomeworkSite>(folder, std::move(log));
    server.setHandler("submitAnswer", [](const SchoolServer::Request&) { return status0(); });
    server.setHandler("submitCardAnswer", [](const SchoolServer::Request&) { return status0(); });
    server.setHandler("getHomeworkScore", [site](const SchoolServer::Request& request) { return site->answerScores(request); });
    server.setUpload(kExamScorePath, [site](const SchoolServer::Request& request) { return site->answerExamScore(request); });
    return site;
}

HomeworkSite::HomeworkSite(fs::path folder, Log log)
    : folder_(std::move(folder)), log_(log ? std::move(log) : [](const std::string&) {})
{
}

void HomeworkSite::setScriptedExamReply(std::optional<SchoolServer::Reply> reply)
{
    std::lock_guard lock(mutex_);
    scripted_ = std::move(reply);
}

std::vector<nlohmann::json> HomeworkSite::examUploads() const
{
    std::lock_guard lock(mutex_);
    return uploads_;
}

SchoolServer::Reply HomeworkSite::answerExamScore(const SchoolServer::Request& request)
{
    nlohmann::json upload = {{"query", queryPairs(request.query)}, {"fields", nlohmann::json::array()}, {"file", ""},
                             {"parts", nlohmann::json::array()}};
    std::string zip;
    for (const FileReply::Part& part : request.parts) {
        upload["parts"].push_back(part.name);
        if (part.fileName.empty()) {
            upload["fields"].push_back({part.name, part.bytes});
        } else {
            upload["file"] = part.name;
            zip = part.bytes;
        }
    }
    std::lock_guard lock(mutex_);
    keep(upload, zip);
    if (scripted_) {
        log_("examscore scripted");
        return *scripted_;
    }
    const long long scoreId = nextScoreId_++;
    scores_[std::to_string(scoreId)] = kDemoScore;
    log_("examscore 0");
    return {200, nlohmann::json{{"status", 0}, {"scoreId", scoreId}, {"score", kDemoScore}}.dump()};
}

void HomeworkSite::keep(const nlohmann::json& upload, const std::string& zip)
{
    uploads_.push_back(upload);
    if (folder_.empty())
        return;
    std::error_code ec;
    const fs::path kept = folder_ / "received" / "examscore";
    fs::create_directories(kept, ec);
    const std::string name = std::to_string(uploads_.size());
    std::ofstream(kept / (name + ".json")) << upload.dump(2);
    std::ofstream(kept / (name + ".zip"), std::ios::binary) << zip;
}

SchoolServer::Reply HomeworkSite::answerScores(const SchoolServer::Request& request) const
{
    nlohmann::json list = nlohmann::json::array();
    const std::string ids =
        !request.paras.empty() && request.paras[0].is_string() ? request.paras[0].get<std::string>() : std::string();
    std::istringstream in(ids);
    std::string id;
    std::lock_guard lock(mutex_);
    while (std::getline(in, id, ','))
        if (auto found = scores_.find(id); found != scores_.end())
            list.push_back({{"scoreId", std::stoll(id)}, {"score", found->second}});
    log_("getHomeworkScore 200");
    return {200, nlohmann::json{{"scoreList", list}}.dump()};
}

}  // namespace schoolserver
