/*
 * Keeps one dictionary of values per IM user as a single entry of the standard user defaults. A
 * read fetches that dictionary and picks one key from it; a write fetches it, changes one key and
 * stores it again. The friend-request methods build on these two, with a nested dictionary of
 * names under the user's send key. The object itself holds just the user name, which is fixed when
 * it is made, so a change of user needs a new object from current().
 */
#include "messaging/AccountDefaults.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImClient.h"

#include <utility>

namespace {

std::string storageKey(const std::string& imUserName) { return "im.account." + imUserName; }

} // namespace

AccountDefaults::AccountDefaults(std::string imUserName) : imUserName_(std::move(imUserName)) {}

AccountDefaults AccountDefaults::current() { return AccountDefaults(svc::ImClient::shared().loginUserName()); }

fnd::ArchiveDictionary AccountDefaults::all() const
{
    // Without a name the storage key would be the bare prefix, one entry shared by whoever is
    // signed out.
    if (imUserName_.empty()) return {};
    const fnd::ArchiveValue stored = fnd::UserDefaults::standard()->value(storageKey(imUserName_));
    return stored.asDictionary();
}

fnd::ArchiveValue AccountDefaults::value(const std::string& key) const
{
    const auto values = all();
    const auto found = values.find(key);
    return found == values.end() ? fnd::ArchiveValue() : found->second;
}

void AccountDefaults::setValue(const std::string& key, const fnd::ArchiveValue& value)
{
    if (imUserName_.empty()) return;
    auto values = all();
    if (value.isNil())
        values.erase(key);
    else
        values[key] = value;
    auto defaults = fnd::UserDefaults::standard();
    defaults->setValue(storageKey(imUserName_), fnd::ArchiveValue(std::move(values)));
}

bool AccountDefaults::hasSentRequest(const std::string& userName) const
{
    const fnd::ArchiveValue sent = value(sendDictionaryKey());
    if (!sent.isDictionary()) return false;
    const auto& asked = sent.asDictionary();
    const auto found = asked.find(userName);
    return found != asked.end() && found->second.toBool();
}

void AccountDefaults::addSentRequest(const std::string& userName)
{
    const fnd::ArchiveValue sent = value(sendDictionaryKey());
    fnd::ArchiveDictionary asked = sent.asDictionary();
    asked[userName] = fnd::ArchiveValue(true);
    setValue(sendDictionaryKey(), fnd::ArchiveValue(std::move(asked)));
}

void AccountDefaults::removeSentRequest(const std::string& userName)
{
    const fnd::ArchiveValue sent = value(sendDictionaryKey());
    if (!sent.isDictionary()) return;
    fnd::ArchiveDictionary asked = sent.asDictionary();
    // An unknown name ends here, so the defaults are not written for nothing.
    if (asked.erase(userName) == 0) return;
    setValue(sendDictionaryKey(), fnd::ArchiveValue(std::move(asked)));
}
