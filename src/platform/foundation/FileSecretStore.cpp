/*
 * Keeps secrets in a map that mirrors one JSON object on disk. The constructor loads the file
 * once; after that get reads the map, and save and remove both go through update, which changes
 * the map and hands a rewrite to the background writer. mutex_ guards the map for the callers and
 * for the writer, which gets its text from serialized().
 */
#include "platform/foundation/FileSecretStore.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>

namespace fnd {

FileSecretStore::FileSecretStore(std::filesystem::path file)
    : file_(std::move(file)), writer_("FileSecretStore") { // owner-only by default
    load();
}

void FileSecretStore::load() {
    AtomicFile::removeStaleTemporaries(file_); // left by a process killed mid-write
    std::error_code readError;
    const auto bytes = AtomicFile::read(file_, &readError);
    if (!bytes && readError != std::errc::no_such_file_or_directory) {
        // Secrets that could not be read are unknown, not gone: never write over them.
        Log::error("FileSecretStore", "the secrets file could not be read; changes are kept in memory only");
        readOnly_ = true;
        return;
    }
    if (!bytes) return;
    const auto secrets = nlohmann::json::parse(*bytes, nullptr, false);
    if (!secrets.is_object()) return; // unreadable content: starting empty, as before
    for (const auto& [key, secret] : secrets.items())
        if (secret.is_string()) secrets_[key] = secret.get<std::string>();
}

std::optional<std::string> FileSecretStore::get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = secrets_.find(key);
    if (found == secrets_.end()) return std::nullopt;
    return found->second;
}

bool FileSecretStore::save(const std::string& key, const std::string& secret) { return update(key, secret); }

void FileSecretStore::remove(const std::string& key) { update(key, std::nullopt); }

bool FileSecretStore::update(const std::string& key, const std::optional<std::string>& secret) {
    std::lock_guard lock(mutex_);
    const auto found = secrets_.find(key);
    // Saving the value already held or removing an absent key changes nothing, so no write is
    // queued; past this test, erase is sure to get a valid iterator.
    const bool unchanged = secret ? found != secrets_.end() && found->second == *secret : found == secrets_.end();
    if (!unchanged) {
        if (secret)
            secrets_[key] = *secret;
        else
            secrets_.erase(found);
        // serialized() locks mutex_, which is held here and is not recursive, so the writer must
        // not call it from within changed().
        if (!readOnly_) writer_.changed(file_, [this] { return serialized(); });
    }
    return !readOnly_ && !writer_.failed(file_);
}

std::string FileSecretStore::serialized() const {
    std::lock_guard lock(mutex_);
    return nlohmann::json(secrets_).dump();
}

bool FileSecretStore::synchronize() {
    {
        std::lock_guard lock(mutex_);
        if (readOnly_) return false;
    }
    // Called with mutex_ released, because a pending write needs it in serialized() and waiting
    // here with it held would deadlock.
    return writer_.synchronize();
}

} // namespace fnd
