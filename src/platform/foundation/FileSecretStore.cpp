#include "platform/foundation/FileSecretStore.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/StorageFolders.h"

#include <nlohmann/json.hpp>

namespace fnd {
namespace {

nlohmann::json readSecrets(const std::filesystem::path& file) {
    auto bytes = AtomicFile::read(file);
    if (!bytes) return nlohmann::json::object();
    auto secrets = nlohmann::json::parse(*bytes, nullptr, false);
    return secrets.is_object() ? secrets : nlohmann::json::object();
}

} // namespace

FileSecretStore::FileSecretStore(std::filesystem::path file) : file_(std::move(file)) {}

std::optional<std::string> FileSecretStore::get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto secrets = readSecrets(file_);
    auto it = secrets.find(key);
    if (it == secrets.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool FileSecretStore::save(const std::string& key, const std::string& secret) { return update(key, secret); }

void FileSecretStore::remove(const std::string& key) { update(key, std::nullopt); }

bool FileSecretStore::update(const std::string& key, const std::optional<std::string>& secret) {
    std::lock_guard lock(mutex_);
    auto secrets = readSecrets(file_);
    if (secret)
        secrets[key] = *secret;
    else if (!secrets.erase(key))
        return true;
    StorageFolders::ensurePrivateFolder(file_.parent_path());
    return AtomicFile::write(file_, secrets.dump(), 0600);
}

} // namespace fnd
