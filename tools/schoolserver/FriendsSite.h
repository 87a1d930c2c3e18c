#pragma once

#include "schoolserver/SchoolServer.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace schoolserver {

/// The pupils' people of the local school server, over "friends.json" of the data folder:
///   {"people": [{"userId": IM user name "DOMAIN_ID", "realname", "alias", "headUrl", "sex", "class",
///                "profile": {"mood", "domainName", "title", "time", "attention", "fans", "awards", "flowers",
///                            "medals", "voices", ...}}...],
///    "teachers": {class: [{"userId", "alias", "headUrl"}...]},
///    "friends": [[IM user name, IM user name]...]}
/// Every request names its pupil by its first three parameters (domain, user name, password), checked
/// against the data folder's accounts (`AccountStore`); a pupil the accounts do not know, or a wrong password, gets
/// {"result": 0}. It answers
///   personalMsg             the person's profile (every key of "profile", and "headUrl" and "sex")
///   moodSpit                {"result": 1}; the text becomes the pupil's "mood"
///   showClassesAndTeachers  {"students": the pupil's classmates, "teachers": the class's teachers}, each
///                           {"userId", "alias", "headUrl", "friend": 1 or 0}
///   addFriend, delFriend    {"result": 1}; the pair of the pupil and the plain user id's person is made or
///                           undone, for both; an unknown person gives {"result": 0}
///   showMyFriends           the pupil's friends [{"userId", "realname", "headUrl", "sex"}]
///   sendFlowers             {"result": 1}; the receiver's "flowers" count grows by one
///   findPersonByKey         the people other than the pupil whose name, alias or user id holds the key, as
///                           showClassesAndTeachers gives them
/// "${base}" in the data is the server's own address. Changes live in memory. Each write (moodSpit, addFriend,
/// delFriend, sendFlowers) is appended to received/friends/ACTION.jsonl as its parameters without the
/// password (a state file: a write that fails answers 500 and changes nothing); the log names the action and
/// its outcome only.
class FriendsSite {
public:
    static constexpr const char* kFileName = "friends.json";
    using Log = std::function<void(const std::string& line)>;

    /// Registers the answers with `server` when the folder has the friends file; null without it.
    static std::shared_ptr<FriendsSite> install(SchoolServer& server, const std::filesystem::path& folder, Log log);
    FriendsSite(std::filesystem::path folder, nlohmann::json data, Log log);

    SchoolServer::Reply answer(const SchoolServer::Request& request);

private:
    // The IM user name of the pupil the parameters sign in, when the accounts know it with that password.
    std::optional<std::string> signedIn(const nlohmann::json& paras) const;
    nlohmann::json reply(const std::string& action, const std::string& pupil, const nlohmann::json& paras);
    nlohmann::json* person(const std::string& imUserName);
    nlohmann::json listed(const nlohmann::json& person, const std::string& pupil) const;
    nlohmann::json profile(const nlohmann::json& person) const;
    bool areFriends(const std::string& one, const std::string& other) const;
    void setFriends(const std::string& one, const std::string& other, bool friends);
    bool keep(const std::string& action, const nlohmann::json& paras) const;
    std::string based(std::string text) const;

    std::filesystem::path folder_;
    nlohmann::json data_;
    Log log_;
    std::mutex mutex_;
    std::function<std::string()> base_;
};

}  // namespace schoolserver
