#pragma once

#include "platform/foundation/BackgroundFileWriter.h"
#include "platform/foundation/SecretStore.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace fnd {

// Secrets in one JSON file that only its owner can read or write (mode 0600). The secrets are read once and kept
// in memory, where a change is seen at once; the file is rewritten atomically in the background (a
// BackgroundFileWriter), so the caller's thread never waits for the disk.
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(std::filesystem::path file);

    std::optional<std::string> get(const std::string& key) const override;
    // True when the secret is kept and its file is being written; false when the file could not be read at start
    // (it is never written over then) or its latest write failed. Either way the secret is kept for this run, and a
    // failed write is logged and tried again at the next change and by synchronize().
    bool save(const std::string& key, const std::string& secret) override;
    void remove(const std::string& key) override;
    bool synchronize() override;

    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    bool update(const std::string& key, const std::optional<std::string>& secret);
    std::string serialized() const; // takes mutex_

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> secrets_;
    bool readOnly_ = false;
    // Last member: destroyed first, it lets the pending write finish while the secrets still exist.
    BackgroundFileWriter writer_;
};

} // namespace fnd
