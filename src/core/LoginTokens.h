#pragma once

#include <string>

// The token a school's login hands to this device ("deviceToken"), presented with the next logins of the same
// account: the school then brakes them by a count of this device's own, so a stranger's wrong passwords never keep
// the pupil out here. A secret like the password: kept in the secret store under the school's domain and the user
// name, never in an archive or a log, and kept across a log-out (it names the device, not a session).
class LoginTokens {
public:
    // The kept token of the account `userName` at the school `domainId`; empty when there is none.
    static std::string tokenFor(const std::string& domainId, const std::string& userName);
    // Keeps `token` for the account; an empty one keeps nothing.
    static void keep(const std::string& domainId, const std::string& userName, const std::string& token);

    // The secret store's key of an account's token.
    static std::string secretKey(const std::string& domainId, const std::string& userName);
};
