#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace schoolserver {

/// How every site of the school server keeps its state files (accounts, friends, scores, exam scores, the
/// uploads' records): the bytes go to a temporary file in the same folder, which is flushed, synced and
/// checked, and only then renamed over the file. A failed write (a full disk) leaves the previous file
/// whole and is reported, so the site answers an error and never a success. State files are readable by
/// the server's user only (0600) in folders of its own (0700).
class StateFile {
public:
    /// Writes `bytes` to an open file descriptor; false when not all of them were written.
    using Sink = std::function<bool(int fd, std::string_view bytes)>;

    static constexpr unsigned kFileMode = 0600;
    static constexpr unsigned kFolderMode = 0700;

    /// Replaces `file` with `bytes`; false (and the old file untouched) on any failure.
    static bool write(const std::filesystem::path& file, std::string_view bytes);
    /// Writes `bytes` as the new file `file`, never over one that is there: false when it cannot, and then, when
    /// `file` already existed, `errno` is EEXIST (a record kept under a number another took).
    static bool create(const std::filesystem::path& file, std::string_view bytes);
    /// Adds `line` and a line break to the end of `file` (made when missing), through `write`.
    static bool append(const std::filesystem::path& file, std::string_view line);
    /// Moves `from` (a file on the same file system, e.g. a spooled upload) to `to` as a state file.
    static bool moveIn(const std::filesystem::path& from, const std::filesystem::path& to);
    /// `moveIn` that never replaces a file at `to` (false with `errno` EEXIST when one is there); `from` stays then.
    static bool moveInNew(const std::filesystem::path& from, const std::filesystem::path& to);
    /// Renames `from` (a file or folder) to `to` unless something is there already (false with `errno` EEXIST).
    static bool renameNew(const std::filesystem::path& from, const std::filesystem::path& to);
    /// Makes `folder` and the folders above it that are missing, each 0700; false when it cannot.
    static bool makeFolder(const std::filesystem::path& folder);
    /// The whole content of `file`; nothing when it cannot be read.
    static std::optional<std::string> read(const std::filesystem::path& file);

    /// Replaces how the bytes reach the disk (tests: a disk that fills up); an empty sink restores the
    /// plain one.
    static void setSink(Sink sink);

private:
    static bool writeFile(const std::filesystem::path& file, std::string_view bytes, bool replace);
    static bool moveFile(const std::filesystem::path& from, const std::filesystem::path& to, bool replace);
};

}  // namespace schoolserver
