/*
 * Answers the word game's requests from a JSON document held in memory. `install` loads the
 * document and registers one shared site for all the actions, so they see the same state. Each
 * request passes through `answer`, which takes the lock, appends the parameters to a file, lets
 * `reply` pick the result by action name and puts the server's address into the text. Challenges,
 * notebooks, wrong words and id counters change only in memory, so a restart begins again from the
 * data file. The helpers below `answer` take no lock themselves and count on the one it holds.
 */
#include "schoolserver/VocabularySite.h"

#include "schoolserver/SiteData.h"
#include "schoolserver/StateFile.h"

#include "schoolserver/DataSite.h"

#include <algorithm>
#include <ctime>
#include <sstream>

namespace schoolserver {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A name added here also needs a branch in `reply`; without one it would get the target score,
// which is the final fallthrough.
const char* const kActions[] = {"getPersonWordMess", "getWordLists",   "getStudyWordsMess", "getGameWordsMess",
                                "getWordRankingMess", "getPractiseMess", "getMyFrindsMess",  "getSaveChallengeResult",
                                "getInviteResult",   "getTargetScore",  "getFinishGameResult", "getErrorWordsMess",
                                "getWrongWordsMess", "getAddNotepadResult", "getNotepadWordMess", "getReviewWordResult"};
constexpr std::size_t kNotebookPage = 25;

// Lets callers compare text whichever way a value was sent: 3 and "3" both give "3", and a missing
// parameter gives empty text.
std::string text(const json& paras, std::size_t index)
{
    if (!paras.is_array() || paras.size() <= index)
        return {};
    return paras[index].is_string() ? paras[index].get<std::string>() : paras[index].dump();
}

// Empty pieces are dropped, so "4,,7," gives "4" and "7", and empty text gives no ids.
std::vector<std::string> split(const std::string& ids)
{
    std::vector<std::string> parts;
    std::stringstream in(ids);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// The date is in UTC, so around midnight it can differ from the local day.
std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    gmtime_r(&now, &day);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &day);
    return text;
}

// Pages count from 1, and 0 stands for no such page: text that is no number, a negative number or
// one too large all end there. Trailing characters are ignored, so "2x" is page 2.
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
    // Set before the handlers are registered, so no request finds it empty. The address is asked
    // for at each reply, and `server` is held by reference, so it must outlive those calls.
    site->base_ = [&server] { return server.baseUrl(); };
    for (const char* action : kActions)
        server.setHandler(action, [site](const SchoolServer::Request& request) { return site->answer(request); });
    return site;
}

VocabularySite::VocabularySite(fs::path folder, json data, Log log)
    : folder_(std::move(folder)), data_(std::move(data)), log_(log ? std::move(log) : [](const std::string&) {})
{
    // From here on "challenges" is an array, which `removeChallenge` and the progress answer use
    // without testing.
    if (!data_.contains("challenges") || !data_["challenges"].is_array())
        data_["challenges"] = json::array();
    // Loaded entries are renumbered from the counter that new ones use, replacing ids from the
    // file. Ids are thus unique across all pupils, which `review` needs because it searches every
    // notebook.
    if (data_.contains("notebooks") && data_["notebooks"].is_object())
        for (auto& [user, entries] : data_["notebooks"].items())
            for (json& entry : entries)
                entry["notepadId"] = std::to_string(++notepadIds_);
}

SchoolServer::Reply VocabularySite::answer(const SchoolServer::Request& request)
{
    // Held for the whole answer, because `notebook` hands out references into `data_`. The log
    // function also runs under it and must not call `answer` again, as the mutex is not recursive.
    std::lock_guard lock(mutex_);
    keep(request.action, request.paras);
    const json body = reply(request.action, request.paras);
    log_(request.action + " 200");
    // Replacing in the finished text reaches the placeholder in any string of the reply, however
    // deeply nested.
    return {200, DataSite::replaced(body.dump(), "${base}", base_ ? base_() : std::string())};
}

json VocabularySite::reply(const std::string& action, const json& paras)
{
    if (action == "getPersonWordMess") {
        json progress = data_.value("progress", json::object());
        progress["challenge"] = data_["challenges"];
        // Without notebooks the file's own "notepadNum" stands. `notebook` creates the key, so
        // after the first request that adds to or lists a notebook, the count replaces it.
        if (data_.contains("notebooks"))
            progress["notepadNum"] = std::to_string(notebook(text(paras, 0)).size());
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
    if (action == "getFinishGameResult") {
        // Rounds add up per pupil: "4,7" and then "7,9" give "4,7,7,9", so a word missed twice is
        // listed twice.
        std::string& wrong = wrongIds_[text(paras, 8)];
        for (const std::string& id : split(text(paras, 4)))
            wrong += (wrong.empty() ? "" : ",") + id;
        return {{"msid", "ms" + std::to_string(++results_)}, {"mostTop", data_.value("mostTop", json(1))}};
    }
    if (action == "getErrorWordsMess")
        return wrongWords(wrongIds_[text(paras, 0)]);
    if (action == "getWrongWordsMess")
        return wrongWords(text(paras, 0));
    if (action == "getAddNotepadResult") {
        addToNotebook(text(paras, 0), text(paras, 1));
        return {{"status", "1"}};
    }
    if (action == "getNotepadWordMess")
        return notebookPage(text(paras, 0), text(paras, 1));
    if (action == "getReviewWordResult") {
        review(text(paras, 0), text(paras, 1));
        return {{"status", "1"}};
    }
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
        return {{"status", "1"}, {"result", 1}};
    }
    return {{"score", data_.value("targetScore", json("300"))}};
}

json VocabularySite::words(const json& paras) const
{
    const std::size_t page = pageNumber(text(paras, 2));
    const json lists = data_.value("wordPages", json::object());
    const std::string list = text(paras, 1);
    // A list found here does not fall back to "words": with two pages, page 2 is pages[1] and page
    // 3 is empty. Testing for at least 1 comes first, since 0 - 1 would wrap around.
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
    // An entry without a "demandId" compares as empty text, so an empty id would remove the first
    // such challenge.
    if (demandId.empty())
        return;
    json& challenges = data_["challenges"];
    for (auto it = challenges.begin(); it != challenges.end(); ++it) {
        if (it->value("demandId", "") == demandId) {
            // Erasing invalidates the iterator, so the loop ends here; only the first match goes.
            challenges.erase(it);
            return;
        }
    }
}

std::optional<std::pair<json, std::string>> VocabularySite::wordById(const std::string& id) const
{
    // This is a copy of the data, so the word is returned by value. Paged lists are searched
    // before "words", and the first match wins; a word found only in "words" comes with an empty
    // list title.
    const json lists = data_.value("wordPages", json::object());
    if (lists.is_object())
        for (const auto& [list, pages] : lists.items())
            for (const json& page : pages)
                for (const json& word : page)
                    if (word.value("wordID", "") == id)
                        return std::make_pair(word, list);
    for (const json& word : data_.value("words", json::array()))
        if (word.value("wordID", "") == id)
            return std::make_pair(word, std::string());
    return std::nullopt;
}

json VocabularySite::wrongWords(const std::string& ids) const
{
    // The order and repeats of the ids are kept, while ids that match no word are left out.
    json words = json::array();
    for (const std::string& id : split(ids))
        if (auto word = wordById(id))
            words.push_back({{"wordID", id},
                             {"wordEN", word->first.value("wordEN", "")},
                             {"wordCN", word->first.value("wordCN", "")},
                             {"sentence", word->first.value("sentence", "")}});
    return words;
}

json& VocabularySite::notebook(const std::string& userId)
{
    // Creates what is missing or of the wrong type, so even reading a page leaves an empty
    // notebook behind. The reference points into `data_` and holds only until the notebooks are
    // next changed.
    json& notebooks = data_["notebooks"];
    if (!notebooks.is_object())
        notebooks = json::object();
    if (!notebooks.contains(userId) || !notebooks[userId].is_array())
        notebooks[userId] = json::array();
    return notebooks[userId];
}

void VocabularySite::addToNotebook(const std::string& userId, const std::string& ids)
{
    json& entries = notebook(userId);
    for (const std::string& id : split(ids)) {
        auto word = wordById(id);
        if (!word)
            continue;
        const std::string english = word->first.value("wordEN", "");
        // Entries are matched by English text, not by id: two ids whose words share a "wordEN"
        // make one entry, also within a single request, since each new entry is seen by the next
        // id.
        bool listed = false;
        for (const json& entry : entries)
            listed = listed || entry.value("wordEN", "") == english;
        if (listed)
            continue;
        entries.push_back({{"notepadId", std::to_string(++notepadIds_)},
                           {"wordEN", english},
                           {"wordCN", word->first.value("wordCN", "")},
                           {"reference", word->second},
                           {"time", today()},
                           {"img", word->first.value("img", "")},
                           {"sentence", word->first.value("sentence", "")},
                           {"reviewCount", "0"}});
    }
}

json VocabularySite::notebookPage(const std::string& userId, const std::string& page)
{
    const json& entries = notebook(userId);
    const std::size_t number = pageNumber(page);
    json list = json::array();
    if (number == 0)
        return list;
    // Page 2 covers entries 25 to 49, so a notebook of 30 gives 5 there. Page 0 has returned
    // already, because number - 1 would wrap around.
    for (std::size_t i = (number - 1) * kNotebookPage; i < entries.size() && i < number * kNotebookPage; ++i)
        list.push_back(entries[i]);
    return list;
}

void VocabularySite::review(const std::string& ids, const std::string& type)
{
    // Both types remove the entries, and any other type changes nothing. No pupil is passed in, so
    // the ids are looked up in all notebooks.
    const std::vector<std::string> wanted = split(ids);
    if (!data_.contains("notebooks") || (type != "0" && type != "1"))
        return;
    for (auto& [user, entries] : data_["notebooks"].items())
        for (auto it = entries.begin(); it != entries.end();)
            if (std::find(wanted.begin(), wanted.end(), it->value("notepadId", "")) != wanted.end())
                it = entries.erase(it);
            else
                ++it;
}

void VocabularySite::keep(const std::string& action, const json& paras) const
{
    // A site without a folder keeps no records. A failed write is only logged, and the request
    // still gets its answer.
    if (folder_.empty())
        return;
    const fs::path kept = folder_ / "received" / "vocabulary";
    if (!StateFile::makeFolder(kept) || !StateFile::append(kept / (action + ".jsonl"), paras.dump()))
        log_(action + ": the record could not be written");
}

}  // namespace schoolserver
