#include "schoolserver/HomeworkSite.h"

#include <algorithm>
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

// The upload without its "token" pairs: a deployment secret that is not kept on disk.
nlohmann::json withoutToken(nlohmann::json upload)
{
    for (const char* list : {"query", "fields"}) {
        nlohmann::json kept = nlohmann::json::array();
        for (const nlohmann::json& pair : upload[list])
            if (!pair.is_array() || pair.empty() || pair[0] != "token")
                kept.push_back(pair);
        upload[list] = std::move(kept);
    }
    return upload;
}

bool isUtf8(const std::string& text)
{
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

SchoolServer::Reply status0() { return {200, R"({"status":0})"}; }

}  // namespace

std::shared_ptr<HomeworkSite> HomeworkSite::install(SchoolServer& server, const fs::path& folder, Log log)
{
    auto site = std::make_shared<HomeworkSite>(folder, std::move(log));
    server.setHandler("submitAnswer", [site](const SchoolServer::Request& request) { return site->answerSubmit(request); });
    server.setHandler("submitCardAnswer", [](const SchoolServer::Request&) { return status0(); });
    server.setHandler("getHomeworkScore", [site](const SchoolServer::Request& request) { return site->answerScores(request); });
    server.setUpload(kExamScorePath, [site](const SchoolServer::Request& request) { return site->answerExamScore(request); });
    return site;
}

HomeworkSite::HomeworkSite(fs::path folder, Log log)
    : folder_(std::move(folder)), log_(log ? std::move(log) : [](const std::string&) {})
{
    loadKept();
}

SchoolServer::Reply HomeworkSite::answerSubmit(const SchoolServer::Request& request)
{
    if (folder_.empty())
        return status0();
    std::lock_guard lock(mutex_);
    const fs::path folder = folder_ / "received" / "answers";
    std::error_code error;
    fs::create_directories(folder, error);
    std::size_t number = 1;
    while (fs::exists(folder / (std::to_string(number) + ".json"), error))
        ++number;
    std::ofstream(folder / (std::to_string(number) + ".json")) << request.paras.dump() << "\n";
    log_("submitAnswer kept as answers/" + std::to_string(number) + ".json");
    return status0();
}

fs::path HomeworkSite::keptFolder() const
{
    return folder_ / "received" / "examscore";
}

void HomeworkSite::loadKept()
{
    if (folder_.empty())
        return;
    for (std::size_t number = 1;; ++number) {
        std::ifstream in(keptFolder() / (std::to_string(number) + ".json"));
        if (!in)
            return;
        nlohmann::json upload = nlohmann::json::parse(in, nullptr, false);
        if (!upload.is_object())
            upload = nlohmann::json::object();
        const auto scoreId = upload.find("scoreId");
        const auto score = upload.find("score");
        if (scoreId != upload.end() && scoreId->is_number_integer() && score != upload.end() && score->is_number()) {
            scores_[std::to_string(scoreId->get<long long>())] = score->get<double>();
            nextScoreId_ = std::max(nextScoreId_, scoreId->get<long long>() + 1);
        }
        upload.erase("scoreId");
        upload.erase("score");
        uploads_.push_back(std::move(upload));
    }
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
        if (!isUtf8(part.name) || (part.fileName.empty() && !isUtf8(part.bytes)) || !isUtf8(request.query)) {
            log_("examscore refused: a field is not UTF-8");
            return {400, "a field is not UTF-8"};
        }
        upload["parts"].push_back(part.name);
        if (part.fileName.empty()) {
            upload["fields"].push_back({part.name, part.bytes});
        } else {
            upload["file"] = part.name;
            zip = part.content();
        }
    }
    std::lock_guard lock(mutex_);
    if (scripted_) {
        keep(upload, zip, std::nullopt);
        log_("examscore scripted");
        return *scripted_;
    }
    const long long scoreId = nextScoreId_++;
    scores_[std::to_string(scoreId)] = kDemoScore;
    keep(upload, zip, scoreId);
    log_("examscore 0");
    return {200, nlohmann::json{{"status", 0}, {"scoreId", scoreId}, {"score", kDemoScore}}.dump()};
}

void HomeworkSite::keep(const nlohmann::json& upload, const std::string& zip, std::optional<long long> scoreId)
{
    uploads_.push_back(upload);
    if (folder_.empty())
        return;
    std::error_code ec;
    fs::create_directories(keptFolder(), ec);
    nlohmann::json kept = withoutToken(upload);
    if (scoreId) {
        kept["scoreId"] = *scoreId;
        kept["score"] = kDemoScore;
    }
    const std::string name = std::to_string(uploads_.size());
    std::ofstream(keptFolder() / (name + ".zip"), std::ios::binary) << zip;
    std::ofstream(keptFolder() / (name + ".json")) << kept.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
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
