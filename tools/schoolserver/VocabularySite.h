#pragma once

#include "schoolserver/SchoolServer.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <string>

namespace schoolserver {

/// The word game of the local school server, over "vocabulary.json" of the data folder:
///   {"wordLists": [title...], "progress": {...}, "challenges": [{"realname", "score", "demandId", "bookName"}],
///    "practice": {...}, "targetScore": "120", "friends": [{"userId", "userName"}],
///    "scorePages": [[entry...]...], "masters": [entry...], "words": [word...],
///    "wordPages": {list title: [[word...] per page]}, "mostTop": 3}
/// It answers
///   getPersonWordMess      [progress + "challenge": the pending challenges]
///   getWordLists           [{"info": wordLists}]
///   getStudyWordsMess, getGameWordsMess  the list's page from "wordPages" (none past its last), else
///                          "words" on page "1" and none on later pages; a game word request naming a
///                          pending challenge accepts it, which takes it off the list
///   getFinishGameResult    {"msid": a new id "ms1", "ms2"..., "mostTop": mostTop or 1}
///   getWordRankingMess     type one "1": the masters; else the score page asked for (none past the last)
///   getPractiseMess        [practice]
///   getMyFrindsMess        the friends
///   getSaveChallengeResult {"status": "1"}; the challenge is kept in its parameter file
///   getInviteResult        {"status": "1", "result": 1} (the vocabulary hub reads the status, the chat's
///                          refusal and the messaging challenge list the result); the named challenge is taken
///                          off the list
///   getTargetScore         {"score": targetScore}
///   getErrorWordsMess      the pupil's wrong words of the rounds it finished (ids from getFinishGameResult)
///   getWrongWordsMess      the words of the ids (joined with ","), as wrong words
///   getAddNotepadResult    {"status": "1"}; the words of the ids join the pupil's notebook (once each)
///   getNotepadWordMess     the pupil's notebook in pages of 25
///   getReviewWordResult    {"status": "1"}; type "0" marks the entries reviewed, "1" deletes them; either way
///                          they leave the listed notebook
/// A wrong word or a notebook entry takes the word's "sentence" as its example. "notebooks" {userId: [entry...]}
/// gives pupils their first notebook entries; with it, "notepadNum" in getPersonWordMess counts the notebook.
/// "${base}" in a reply is the server's own address. State lives in memory. Each request's decoded parameters are appended as one JSON line to
/// received/vocabulary/ACTION.jsonl.
class VocabularySite {
public:
    static constexpr const char* kFileName = "vocabulary.json";
    using Log = std::function<void(const std::string& line)>;

    /// Registers the answers with `server` when the folder has the vocabulary file (after the data folder's
    /// answers, which they replace); the state lives as long as the handlers. Null without the file.
    static std::shared_ptr<VocabularySite> install(SchoolServer& server, const std::filesystem::path& folder, Log log);

    VocabularySite(std::filesystem::path folder, nlohmann::json data, Log log);

    SchoolServer::Reply answer(const SchoolServer::Request& request);

private:
    nlohmann::json reply(const std::string& action, const nlohmann::json& paras);
    nlohmann::json words(const nlohmann::json& paras) const;
    nlohmann::json rankPage(const nlohmann::json& paras) const;
    void removeChallenge(const std::string& demandId);
    // Every word of the data by its id, with the title of the list it belongs to.
    std::optional<std::pair<nlohmann::json, std::string>> wordById(const std::string& id) const;
    nlohmann::json wrongWords(const std::string& ids) const;
    nlohmann::json& notebook(const std::string& userId);
    void addToNotebook(const std::string& userId, const std::string& ids);
    nlohmann::json notebookPage(const std::string& userId, const std::string& page);
    void review(const std::string& ids, const std::string& type);
    void keep(const std::string& action, const nlohmann::json& paras) const;

    std::filesystem::path folder_;
    nlohmann::json data_;
    Log log_;
    std::mutex mutex_;
    std::function<std::string()> base_;  // the server's address, for "${base}" in the data
    int results_ = 0;  // round results received, for their ids
    std::map<std::string, std::string> wrongIds_;  // per pupil, the wrong word ids of its finished rounds
    int notepadIds_ = 0;  // notebook entries made, for their ids
};

}  // namespace schoolserver
