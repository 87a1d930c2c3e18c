#pragma once

#include "platform/foundation/ArchiveValue.h"

#include <string>

// Archived values kept in the secret store by key (the device code survives reinstalling the
// application's data folder this way when a secret service is present).
class CHKeychain {
public:
    // Replaces what was stored under the key with the archive of `value`.
    static void save(const std::string& key, const fnd::ArchiveValue& value);
    // The stored value; nil when nothing is stored or the stored archive cannot be read (logged).
    static fnd::ArchiveValue load(const std::string& key);
    static void remove(const std::string& key);
};
