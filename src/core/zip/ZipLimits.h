#pragma once

#include <cstdint>

namespace fnd {
class Configuration;
}

// How much one extraction may write: bounds that stop zip bombs, generous for real packages
// (a test paper package with its recordings and pictures stays far below them).
// Configured under "zip" ("maxEntries", "maxEntryBytes", "maxTotalBytes"); a missing key keeps
// its default.
struct ZipLimits {
    std::uint64_t maxEntries = 10000;
    std::uint64_t maxEntryBytes = 200ull << 20; // 200 MiB
    std::uint64_t maxTotalBytes = 512ull << 20; // 512 MiB

    static ZipLimits fromConfiguration(const fnd::Configuration& configuration);
    // The limits of the shared configuration.
    static ZipLimits configured();
};
