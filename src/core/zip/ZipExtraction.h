#pragma once

#include "core/zip/ZipLimits.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Extracts a zip as one step: into a temporary folder beside the target, whose entries are moved
// into the target only when the whole extraction succeeded. A refused or damaged archive leaves
// the target as it was and nothing else behind; the messages say why it was refused (which limit,
// which entry).
class ZipExtraction {
public:
    struct Outcome {
        bool extracted = false;
        std::vector<std::string> messages;
    };

    // `fileType` as ZipArchive::unzipFileTo takes it; the configured limits unless given.
    static Outcome extract(const std::filesystem::path& zip, const std::filesystem::path& folder,
                           const std::optional<std::string>& fileType,
                           const std::optional<ZipLimits>& limits = std::nullopt);
};
