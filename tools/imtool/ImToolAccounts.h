#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace imtool {

/// The IM passwords of a school server's data folder (accounts.json, as democontent writes it): every pupil
/// under "accounts" as "<domainId>_<userId>" with its "imPassword", and the chat-only accounts of
/// "imAccounts" ("imUser", "imPassword"). Passwords never come from the command line.
class ImToolAccounts {
public:
    /// Reads DATA_DIR/accounts.json; throws std::runtime_error when it is missing or no JSON object.
    static ImToolAccounts read(const std::filesystem::path& dataFolder);

    /// The password of an IM user, nothing when the data folder has none for it.
    std::optional<std::string> password(const std::string& imUser) const;

private:
    std::map<std::string, std::string> passwords_;
};

} // namespace imtool
