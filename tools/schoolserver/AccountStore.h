#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace schoolserver {

/// The pupils' accounts of a data folder, as the account, login and friends answers share them:
///   accounts.json      {"accounts": [{"domainId", "userName", "passwordHash", "reply"}], "refused": reply}
///   im-passwords.json  {"accounts": [{"domainId", "userName", "imPassword"}], "imAccounts": [...]}
/// The server only checks a pupil's password, so it keeps a salted hash of it ("passwordHash"); the IM
/// passwords it hands out at login (and the chat-only "imAccounts") live in a file of their own. Both are
/// state files (0600). `load` gives every account with its "imPassword" again; `save` splits them. A file
/// with clear-text "password"s (the demo data ships one) still loads; `migrate` rewrites it.
class AccountStore {
public:
    static constexpr const char* kFileName = "accounts.json";
    static constexpr const char* kImFileName = "im-passwords.json";

    explicit AccountStore(std::filesystem::path folder);

    /// The accounts, or nothing when accounts.json is missing or no JSON object.
    std::optional<nlohmann::json> load() const;
    /// Writes both files; false (each file whole as before) when a write fails.
    bool save(const nlohmann::json& accounts) const;
    /// Rewrites a file that still holds clear-text passwords or IM passwords; true when nothing was to do.
    bool migrate() const;

    /// The account of `domain` and `user` in `accounts` (the object `load` gave), or null.
    static nlohmann::json* find(nlohmann::json& accounts, const std::string& domain, const std::string& user);
    /// Whether `password` is the account's (never for an empty one).
    static bool matches(const nlohmann::json& account, const std::string& password);
    /// Makes `password` the account's, as a fresh salted hash.
    static void setPassword(nlohmann::json& account, const std::string& password);

private:
    std::filesystem::path folder_;
};

}  // namespace schoolserver
