#pragma once

#include <memory>
#include <optional>
#include <string>

namespace fnd {

// Small secrets by key (device code, password): the desktop's secret service when one is
// running, otherwise a file only its owner can read.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    virtual std::optional<std::string> get(const std::string& key) const = 0;
    // Replaces what was stored under the key; false when it could not be stored.
    virtual bool save(const std::string& key, const std::string& secret) = 0;
    virtual void remove(const std::string& key) = 0;
    // Waits until every change made before it is stored durably; false when one could not be. A store that stores
    // at once has nothing to wait for.
    virtual bool synchronize() { return true; }

    // The application's store: the secret service when reachable, else "secrets.json" (mode 0600)
    // under the current home root, one store per file. Replaceable for tests.
    static std::shared_ptr<SecretStore> standard();
    static void setStandard(std::shared_ptr<SecretStore> store);
};

} // namespace fnd
