/*
 * Replaces and reads whole files through POSIX descriptors. A write fills a hidden sibling of the
 * target, syncs it, renames it into place and syncs the folder last, so that the new directory
 * entry is durable too. The sibling's name carries the target's name and the writer's pid, which
 * lets the cleanup tell an abandoned file from one that another process may still be writing.
 */
#include "platform/foundation/AtomicFile.h"

#include "platform/foundation/Log.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fnd {
namespace {

// For "a/notes.json" this gives ".notes.json.tmp". Writer and cleanup both build on it, so
// leftovers are found only while they share this form.
std::string temporaryPrefix(const std::filesystem::path& path) { return "." + path.filename().string() + ".tmp"; }

std::filesystem::path temporarySibling(const std::filesystem::path& path) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    // The same folder keeps the file on the target's file system in the usual case, which rename
    // needs.
    return path.parent_path() / (temporaryPrefix(path) + std::to_string(::getpid()) + "-" +
                                 std::to_string(random() % 1000000000));
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may accept fewer bytes than asked, so the loop goes on with the remainder.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

bool AtomicFile::syncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which means the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

bool AtomicFile::write(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    const auto temporary = temporarySibling(path);
    // O_EXCL makes a name collision fail here instead of overwriting another writer's temporary
    // file.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return false;
    // The umask can strip bits from the mode given to open, so fchmod sets it exactly. The fsync
    // must precede the rename, or a crash could leave the new name on incomplete content.
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even after a failure.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (syncFolder(path.parent_path())) return true;
    Log::warning("AtomicFile", "the folder of " + path.filename().string() + " could not be synced");
    return false;
}

void AtomicFile::removeStaleTemporaries(const std::filesystem::path& path) {
    const auto prefix = temporaryPrefix(path);
    const auto folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const auto name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // "<prefix><pid>-<n>": the file of a process still running may be a write under way.
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        // Signal 0 sends nothing and only tests whether the process exists; EPERM means it exists
        // but belongs to another user. A name without a pid parses as 0 and is removed.
        if (pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
        std::filesystem::remove(entry.path(), ec);
    }
}

std::optional<std::string> AtomicFile::read(const std::filesystem::path& path, std::error_code* error) {
    auto fail = [error](int code) -> std::optional<std::string> {
        if (error) *error = std::error_code(code, std::generic_category());
        return std::nullopt;
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    std::string content;
    char buffer[65536];
    while (true) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Saved first, because close may overwrite errno.
            const int code = errno;
            ::close(fd);
            return fail(code);
        }
        if (got == 0) break;
        content.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    if (error) error->clear();
    return content;
}

} // namespace fnd
