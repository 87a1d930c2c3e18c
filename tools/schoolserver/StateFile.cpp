/*
 * Saves files so that a reader finds either the old content or the new, never a half-written mix.
 * write and create share writeFile, which fills a temporary file, syncs it and renames it into
 * place; moveIn and moveInNew do the same for a file that already exists. The variants that must
 * not replace anything go through renameNew.
 */
#include "schoolserver/StateFile.h"

#include "platform/foundation/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace schoolserver {

namespace fs = std::filesystem;

namespace {

// write() may take only part of the bytes, so the rest is offered again. A result of 0 counts as
// failure, or the loop might never end.
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::mutex sinkMutex;
StateFile::Sink& currentSink()
{
    static StateFile::Sink sink;
    return sink;
}

bool toDisk(int fd, std::string_view bytes)
{
    StateFile::Sink sink;
    {
        // The sink is copied under the lock and called outside it, so a slow write does not hold
        // up other writers.
        std::lock_guard lock(sinkMutex);
        sink = currentSink();
    }
    return sink ? sink(fd, bytes) : writeAll(fd, bytes);
}

// "a.json" in process 812 first becomes ".a.json.new-812-0". It lies in the same folder because
// rename cannot cross file systems; the process id and the counter keep processes and threads from
// sharing a name.
fs::path temporaryBeside(const fs::path& file)
{
    static std::atomic<unsigned> serial{0};
    return file.parent_path() /
           ("." + file.filename().string() + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
}

}  // namespace

void StateFile::setSink(Sink sink)
{
    std::lock_guard lock(sinkMutex);
    currentSink() = std::move(sink);
}

bool StateFile::write(const fs::path& file, std::string_view bytes)
{
    return writeFile(file, bytes, true);
}

bool StateFile::create(const fs::path& file, std::string_view bytes)
{
    return writeFile(file, bytes, false);
}

bool StateFile::renameNew(const fs::path& from, const fs::path& to)
{
    // The kernel checks and renames in one step, so no other process can create `to` in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == ENOTEMPTY)
        errno = EEXIST;
    return false;
}

bool StateFile::writeFile(const fs::path& file, std::string_view bytes, bool replace)
{
    const fs::path temporary = temporaryBeside(file);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (fd < 0)
        return false;
    // The mode given to open is cut down by the umask; fchmod sets it exactly. The sync comes
    // before the rename, so the final name never stands for content that is not yet on disk.
    bool written = ::fchmod(fd, kFileMode) == 0 && toDisk(fd, bytes) && ::fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released even after a failed
    // write.
    written = ::close(fd) == 0 && written;
    if (written)
        written = replace ? ::rename(temporary.c_str(), file.c_str()) == 0 : renameNew(temporary, file);
    if (!written) {
        // unlink may change errno, and callers of create look there for EEXIST.
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    // The new name is an entry in the folder, which needs a sync of its own to survive a power
    // cut.
    return fnd::AtomicFile::syncFolder(file.parent_path());
}

bool StateFile::append(const fs::path& file, std::string_view line)
{
    std::error_code error;
    std::optional<std::string> content = fnd::AtomicFile::read(file, &error);
    // Only a missing file counts as empty. Going on after another read error would replace the
    // whole file with this one line.
    if (!content && error != std::errc::no_such_file_or_directory)
        return false;
    std::string bytes = content.value_or(std::string());
    bytes.append(line).push_back('\n');
    return write(file, bytes);
}

bool StateFile::moveIn(const fs::path& from, const fs::path& to)
{
    return moveFile(from, to, true);
}

bool StateFile::moveInNew(const fs::path& from, const fs::path& to)
{
    return moveFile(from, to, false);
}

bool StateFile::moveFile(const fs::path& from, const fs::path& to, bool replace)
{
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = ::fchmod(fd, kFileMode) == 0 && ::fsync(fd) == 0;
    synced = ::close(fd) == 0 && synced;
    if (!synced || !(replace ? ::rename(from.c_str(), to.c_str()) == 0 : renameNew(from, to)))
        return false;
    return fnd::AtomicFile::syncFolder(to.parent_path());
}

bool StateFile::makeFolder(const fs::path& folder)
{
    std::error_code error;
    if (fs::is_directory(folder, error))
        return true;
    // Works from the top down: with only /a present, /a/b/c makes /a/b first. A root is its own
    // parent, which ends the recursion.
    if (folder.has_parent_path() && folder.parent_path() != folder && !makeFolder(folder.parent_path()))
        return false;
    // EEXIST is fine when someone else made the folder in the meantime, but not when a file has
    // that name.
    return ::mkdir(folder.c_str(), kFolderMode) == 0 || (errno == EEXIST && fs::is_directory(folder, error));
}

std::optional<std::string> StateFile::read(const fs::path& file)
{
    return fnd::AtomicFile::read(file);
}

}  // namespace schoolserver
