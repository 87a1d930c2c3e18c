#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace fnd {

// Whole-file reads and atomic whole-file writes.
class AtomicFile {
public:
    // Writes to a temporary file beside `path`, flushes and fsyncs it, renames it over `path`
    // and fsyncs the folder. A crash leaves either the old or the new content. `mode` is the
    // permission of the new file. False (and the old file untouched) on any failure.
    static bool write(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);
    static std::optional<std::string> read(const std::filesystem::path& path);
    // Removes temporary files that writers of `path` left behind when they were killed mid-write.
    // Call it only while no other process writes the file.
    static void removeStaleTemporaries(const std::filesystem::path& path);
};

} // namespace fnd
