/*
 * Packs values into archive bytes for the secret store and unpacks them again on load.
 */
#include "core/CHKeychain.h"

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SecretStore.h"

void CHKeychain::save(const std::string& key, const fnd::ArchiveValue& value) {
    fnd::SecretStore::standard()->save(key, fnd::KeyedArchive::archivedData(value));
}

fnd::ArchiveValue CHKeychain::load(const std::string& key) {
    auto stored = fnd::SecretStore::standard()->get(key);
    if (!stored) return {};
    std::string error;
    auto value = fnd::KeyedArchive::unarchive(*stored, &error);
    // The caller gets the same nil as for an absent key; the log names the key and the error, not
    // the stored content.
    if (!value) {
        fnd::Log::warning("CHKeychain", "Unarchive of " + key + " failed: " + error);
        return {};
    }
    return *value;
}

void CHKeychain::remove(const std::string& key) { fnd::SecretStore::standard()->remove(key); }
