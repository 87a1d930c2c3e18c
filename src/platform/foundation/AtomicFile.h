#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <sys/types.h>

namespace fnd {

// Whole-file reads and atomic whole-file writes.
class AtomicFile {
public:
    // Writes to a temporary file beside `path`, flushes and fsyncs it, renames it over `path`
    // and fsyncs the folder. A crash leaves either the old or the new content. `mode` is the
    // permission of the new file. False on any failure: the old file is untouched, except when only
    // the folder's fsync failed (reported in the log): then the new content is in place but may not
    // survive a power loss. Files are the pupil's own unless a caller says otherwise.
    static bool write(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0600);
    // The whole content; nullopt when the file cannot be opened or read, with the reason in `error`
    // (no_such_file_or_directory for a missing file).
    static std::optional<std::string> read(const std::filesystem::path& path, std::error_code* error = nullptr);
    // Makes the folder's entries (new, renamed or removed files and folders) durable; false when it cannot.
    static bool syncFolder(const std::filesystem::path& folder);
    // Removes temporary files that writers of `path` left behind when they were killed mid-write: those of
    // processes no longer running (and this process's own, so call it before this process writes the file).
    static void removeStaleTemporaries(const std::filesystem::path& path);
};

} // namespace fnd
