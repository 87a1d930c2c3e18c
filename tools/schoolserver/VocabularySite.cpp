#include "schoolserver/VocabularySite.h"

#include "schoolserver/SiteData.h"

#include "schoolserver/DataSite.h"

#include <fstream>
#include <sstream>

namespace schoolserver {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const char* const kActions[] = {"getPersonWordMess", "getWordLists",   "getStudyWordsMess", "getGameWordsMess",
                                "getWordRankingMess", "getPractiseMess", "getMyFrindsMess",  "getSaveChallengeResult",
                                "getInviteResult",   "getTargetScore",  "getFinishGameResult"};

std::string text(const json& paras, std::size_t index)
{
    if (!paras.is_array() || paras.size() <= index)
        return {};
    return paras[index].is_string() ? paras[index].get<std::string>() : paras[index].dump();
}

std::size_t pageNumber(const std::string& page)
{
    try {
        const long long number = std::stoll(page);
        return number > 0 ? static_cast<std::size_t>(number) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

std::shared_ptr<VocabularySite> VocabularySite::install(SchoolServer& server, const fs::path& folder, Log log)
{
    std::optional<json> data = SiteData::read(folder, kFileName);
    if (!data)
        return nullptr;
    auto site = std::make_shared<VocabularySite>(folder, std::move(*data), std::move(log));
    site->base_ = [&server] { return server.baseUrl(); };
    for (const char* action : kActions)
        server.setHandler(action, [site](const SchoolServer::Request& request) { return site->answer(request); });
    return site;
}

VocabularySite::VocabularySite(fs::path folder, json data, Log log)
    : folder_(std::move(folder)), data_(std::move(data)), log_(log ? std::move(log) : [](const std::string&) {})
{
    if (!data_.contains("challenges") || !data_["challenges"].is_array())
        data_["challenges"] = json::array();
}

SchoolServer::Reply VocabularySite::answer(const SchoolServer::Request& request)
{
    std::lock_guard lock(mutex_);
    keep(request.action, request.paras);
    const json body = reply(request.action, request.paras);
    log_(request.action + " 200");
    return {200, DataSite::replaced(body.dump(), "${base}", base_ ? base_() : std::string())};
}

json VocabularySite::reply(const std::string& action, const json& paras)
{
    if (action == "getPersonWordMess") {
        json progress = data_.value("progress", json::object());
        progress["challenge"] = data_["challenges"];
        return json::array({progress});
    }
    if (action == "getWordLists")
        return json::array({{{"info", data_.value("wordLists", json::array())}}});
    if (action == "getStudyWordsMess")
        return words(paras);
    if (action == "getGameWordsMess") {
        removeChallenge(text(paras, 3));
        return words(paras);
    }
    if (action == "getFinishGameResult")
        return {{"msid", "ms" + std::to_string(++results_)}, {"mostTop", data_.value("mostTop", json(1))}};
    if (action == "getWordRankingMess")
        return rankPage(paras);
    if (action == "getPractiseMess")
        return json::array({data_.value("practice", json::object())});
    if (action == "getMyFrindsMess")
        return data_.value("friends", json::array());
    if (action == "getSaveChallengeResult")
        return {{"status", "1"}};
    if (action == "getInviteResult") {
        removeChallenge(text(paras, 1));
        return {{"status", "1"}};
    }
    return {{"score", data_.value("targetScore", json("300"))}};
}

json VocabularySite::words(const json& paras) const
{
    const std::size_t page = pageNumber(text(paras, 2));
    const json lists = data_.value("wordPages", json::object());
    const std::string list = text(paras, 1);
    if (lists.is_object() && lists.contains(list)) {
        const json& pages = lists[list];
        return pages.is_array() && page >= 1 && page <= pages.size() ? pages[page - 1] : json::array();
    }
    return page == 1 ? data_.value("words", json::array()) : json::array();
}

json VocabularySite::rankPage(const json& paras) const
{
    if (text(paras, 2) == "1")
        return data_.value("masters", json::array());
    const json pages = data_.value("scorePages", json::array());
    const std::size_t page = pageNumber(text(paras, 4));
    return page >= 1 && page <= pages.size() ? pages[page - 1] : json::array();
}

void VocabularySite::removeChallenge(const std::string& demandId)
{
    if (demandId.empty())
        return;
    json& challenges = data_["challenges"];
    for (auto it = challenges.begin(); it != challenges.end(); ++it) {
        if (it->value("demandId", "") == demandId) {
            challenges.erase(it);
            return;
        }
    }
}

void VocabularySite::keep(const std::string& action, const json& paras) const
{
    if (folder_.empty())
        return;
    std::error_code ec;
    const fs::path kept = folder_ / "received" / "vocabulary";
    fs::create_directories(kept, ec);
    std::ofstream(kept / (action + ".jsonl"), std::ios::app) << paras.dump() << '\n';
}

}  // namespace schoolserver
