#pragma once

#include "platform/foundation/SecretStore.h"

#include <filesystem>
#include <mutex>

namespace fnd {

// Secrets in one JSON file that only its owner can read or write (mode 0600), rewritten
// atomically on every change.
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(std::filesystem::path file);

    std::optional<std::string> get(const std::string& key) const override;
    bool save(const std::string& key, const std::string& secret) override;
    void remove(const std::string& key) override;

    const std::filesystem::path& file() const { return file_; }

private:
    bool update(const std::string& key, const std::optional<std::string>& secret);

    std::filesystem::path file_;
    mutable std::mutex mutex_;
};

} // namespace fnd
