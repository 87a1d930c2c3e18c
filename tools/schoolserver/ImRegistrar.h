#pragma once

#include <filesystem>
#include <string>

namespace schoolserver {

/// Makes IM accounts on the local IM server (prosody, scripts/im-server.sh) for pupils the school server
/// registers: `prosodyctl --config CONFIG adduser USER@DOMAIN`, run without a shell, the password written to
/// its standard input (never on a command line, never logged).
class ImRegistrar {
public:
    ImRegistrar(std::filesystem::path prosodyConfig, std::string domain);

    /// Whether prosodyctl made the account. User names are letters, digits and "_" only; others are refused.
    bool registerAccount(const std::string& imUser, const std::string& password) const;

    /// A fresh IM password for one account: 16 letters and digits from the system's random source.
    static std::string randomPassword();

private:
    std::filesystem::path config_;
    std::string domain_;
};

}  // namespace schoolserver
