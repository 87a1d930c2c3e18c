/*
 * Stores and finds the IM password under a name derived from the current AppInfo at each call. The
 * account must therefore be the current one before keepPassword runs, or the password is filed
 * under another account's key.
 */
#include "core/ImCredentials.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SecretStore.h"

std::string ImCredentials::imUserName()
{
    const AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    return info.domainId + "_" + std::to_string(info.userId);
}

std::string ImCredentials::secretKey(const std::string& imUserName) { return "im.password." + imUserName; }

void ImCredentials::keepPassword(const std::string& imPassword)
{
    // An empty password leaves one kept earlier in place.
    if (imPassword.empty()) return;
    if (!fnd::SecretStore::standard()->save(secretKey(imUserName()), imPassword))
        fnd::Log::warning("ImCredentials", "the IM password could not be kept");
}

std::string ImCredentials::password()
{
    // A kept but empty value counts as none and leads to the fallback.
    if (auto kept = fnd::SecretStore::standard()->get(secretKey(imUserName())); kept && !kept->empty()) return *kept;
    return fnd::Configuration::shared()->string("accounts.imPassword");
}
