#pragma once

#include "platform/foundation/SecretStore.h"

namespace fnd {

// Secrets in the desktop's secret service (through libsecret), one item per key.
// Only usable when the build found libsecret and a session bus is present (isAvailable).
class LibsecretSecretStore final : public SecretStore {
public:
    static bool isAvailable();

    std::optional<std::string> get(const std::string& key) const override;
    bool save(const std::string& key, const std::string& secret) override;
    void remove(const std::string& key) override;
};

} // namespace fnd
