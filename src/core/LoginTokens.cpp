/*
 * Stores one login token per school and user name as an entry in the standard secret store;
 * reading and writing go through the same key, so both need identical spellings.
 */
#include "core/LoginTokens.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/SecretStore.h"

std::string LoginTokens::secretKey(const std::string& domainId, const std::string& userName)
{
    return "login.deviceToken." + domainId + "/" + userName;
}

std::string LoginTokens::tokenFor(const std::string& domainId, const std::string& userName)
{
    if (domainId.empty() || userName.empty()) return {};
    return fnd::SecretStore::standard()->get(secretKey(domainId, userName)).value_or(std::string());
}

void LoginTokens::keep(const std::string& domainId, const std::string& userName, const std::string& token)
{
    // An empty token returns before the save, so it does not overwrite one kept earlier.
    if (token.empty() || domainId.empty() || userName.empty()) return;
    if (!fnd::SecretStore::standard()->save(secretKey(domainId, userName), token))
        fnd::Log::warning("LoginTokens", "the login token could not be kept");
}
