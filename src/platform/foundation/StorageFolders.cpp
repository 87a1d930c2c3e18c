#include "platform/foundation/StorageFolders.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace fnd {
namespace {

std::mutex& foldersMutex() {
    static std::mutex mutex;
    return mutex;
}
std::filesystem::path& homeOverride() {
    static std::filesystem::path root;
    return root;
}
std::filesystem::path& resourceOverride() {
    static std::filesystem::path root;
    return root;
}

std::filesystem::path defaultHomeRoot() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome) return std::filesystem::path(dataHome) / "parlora";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share" / "parlora";
}

// The folder's path without "." parts or a trailing separator.
std::filesystem::path plain(const std::filesystem::path& folder) {
    auto path = folder.lexically_normal();
    return path.has_filename() ? path : path.parent_path();
}

std::filesystem::path executableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

constexpr const char* kCaches = "Caches";

std::filesystem::path subfolder(const char* name) {
    auto folder = StorageFolders::homeRoot() / name;
    StorageFolders::ensureFolder(folder);
    return folder;
}

} // namespace

std::filesystem::path StorageFolders::homeRoot() {
    std::lock_guard lock(foldersMutex());
    return homeOverride().empty() ? defaultHomeRoot() : homeOverride();
}

void StorageFolders::setHomeRoot(const std::filesystem::path& root) {
    {
        std::lock_guard lock(foldersMutex());
        homeOverride() = root;
    }
    if (!root.empty()) ensureFolder(root);
}

std::filesystem::path StorageFolders::documents() { return subfolder("Documents"); }
std::filesystem::path StorageFolders::caches() { return subfolder(kCaches); }
std::filesystem::path StorageFolders::cachesPath() { return homeRoot() / kCaches; }
std::filesystem::path StorageFolders::tmp() { return subfolder("tmp"); }

std::filesystem::path StorageFolders::resourceRoot() {
    const char* fromEnvironment = std::getenv("PARLORA_RESOURCES");
    if (fromEnvironment && *fromEnvironment) return fromEnvironment;
    {
        std::lock_guard lock(foldersMutex());
        if (!resourceOverride().empty()) return resourceOverride();
    }
    // Installed beside the executable's folder, or the source tree's when run from a build folder.
    std::error_code ec;
    for (auto folder = executableFolder().parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (std::filesystem::is_directory(folder / "resources", ec)) return folder / "resources";
        if (folder == folder.parent_path()) break;
    }
    return executableFolder().parent_path() / "resources";
}

void StorageFolders::setResourceRoot(const std::filesystem::path& root) {
    std::lock_guard lock(foldersMutex());
    resourceOverride() = root;
}

bool StorageFolders::ensureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    const auto parent = folder.parent_path();
    if (!parent.empty() && parent != folder && !ensureFolder(parent)) return false;
    // Each new folder is made durable in its parent, so files later written into it survive a crash; not the
    // throwaway ones (tmp and Caches, whose contents are fetched or made again), which are made while a pupil
    // waits (signing in) and whose loss costs nothing.
    if (std::filesystem::create_directory(folder, ec)) {
        // A home root the application makes, and every folder it makes in one, is its own: owner only.
        if (plain(folder) == plain(homeRoot()) || isBelowHomeRoot(folder))
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
        if (!isThrowaway(folder) && !AtomicFile::syncFolder(parent))
            Log::warning("StorageFolders", "the folder holding " + folder.filename().string() + " could not be synced");
    }
    return std::filesystem::is_directory(folder, ec);
}

bool StorageFolders::ensurePrivateFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    const bool existed = std::filesystem::is_directory(folder, ec);
    if (!ensureFolder(folder)) return false;
    // A folder the user handed over (the home root, or one outside it) keeps the mode it had.
    if (existed && !isBelowHomeRoot(folder)) return true;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    return !ec;
}

bool StorageFolders::isThrowaway(const std::filesystem::path& folder) {
    const auto path = plain(folder);
    for (const char* name : {"tmp", kCaches}) {
        const auto throwaway = plain(homeRoot() / name);
        const auto [end, at] = std::mismatch(throwaway.begin(), throwaway.end(), path.begin(), path.end());
        if (end == throwaway.end()) return true;
    }
    return false;
}

bool StorageFolders::isBelowHomeRoot(const std::filesystem::path& folder) {
    const auto root = plain(homeRoot());
    const auto path = plain(folder);
    const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end() && pathAt != path.end();
}

} // namespace fnd
