#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace schoolserver {

/// The tokens a successful login hands to the pupil's device, for it to present with its next logins: a login
/// that brings a valid token of its account is braked by a count of that device's own (`PasswordBrake`), so a
/// stranger's guesses never keep the pupil's device out. Each token is random (`SecretToken`); only its digest is
/// kept, at most `kPerAccount` per account (the oldest goes first), in the data folder's `kFileName` (a state file),
/// so the devices stay known across a restart.
class DeviceTokens {
public:
    static constexpr std::size_t kPerAccount = 8;
    static constexpr const char* kFileName = "device-tokens.json";

    /// Tokens kept in `folder` (read now); an empty folder keeps them in memory only.
    explicit DeviceTokens(std::filesystem::path folder = {});

    /// A new token for `account` (a `PasswordBrake::key`); empty when none could be made or kept.
    std::string issue(const std::string& account);
    /// The device `token` names for `account` (its digest), or empty when it is no token of the account.
    std::string device(const std::string& account, const std::string& token) const;

private:
    bool save() const;

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::map<std::string, std::deque<std::string>> digests_;
};

}  // namespace schoolserver
