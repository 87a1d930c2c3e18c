/*
 * Builds extraction limits from configuration, with the struct's own defaults as fallbacks.
 */
#include "core/zip/ZipLimits.h"

#include "platform/foundation/Configuration.h"

#include <algorithm>

namespace {

std::uint64_t limit(const fnd::Configuration& configuration, const char* key, std::uint64_t fallback) {
    const std::int64_t configured =
        configuration.integer(std::string("zip.") + key, static_cast<std::int64_t>(fallback));
    // Negative settings become 0; cast directly, -1 would turn into the largest possible limit.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(configured, 0));
}

} // namespace

ZipLimits ZipLimits::fromConfiguration(const fnd::Configuration& configuration) {
    const ZipLimits defaults;
    // The values are matched to the fields by position and share one type, so swapping two would
    // still compile.
    return {limit(configuration, "maxEntries", defaults.maxEntries),
            limit(configuration, "maxEntryBytes", defaults.maxEntryBytes),
            limit(configuration, "maxTotalBytes", defaults.maxTotalBytes)};
}

ZipLimits ZipLimits::configured() { return fromConfiguration(*fnd::Configuration::shared()); }
