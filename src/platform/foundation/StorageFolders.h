#pragma once

#include <filesystem>

namespace fnd {

// The one home root every file of the application lives under, with the platform's
// three folders below it: Documents, Caches and tmp. By default the root is
// $XDG_DATA_HOME/parlora (~/.local/share/parlora); tests set a temporary root.
// The resource root holds the read-only application resources.
class StorageFolders {
public:
    static std::filesystem::path homeRoot();
    // Sets the home root (created when missing); an empty path returns to the default.
    static void setHomeRoot(const std::filesystem::path& root);

    static std::filesystem::path documents();
    static std::filesystem::path caches();
    // Where caches() is, without making it: for a background writer that makes it itself, since a folder made
    // is synced into its parent.
    static std::filesystem::path cachesPath();
    static std::filesystem::path tmp();

    // $PARLORA_RESOURCES, else the folder set here, else the nearest "resources" folder above the executable.
    static std::filesystem::path resourceRoot();
    static void setResourceRoot(const std::filesystem::path& root);

    // Creates a folder with its parents; false when it cannot be made. A home root made here is
    // owner only (0700).
    static bool ensureFolder(const std::filesystem::path& folder);
    // As ensureFolder, and the folder is then readable by its owner only (0700): for folders
    // that hold account data. A folder that already existed and is not below the home root (the
    // root itself, as `--home` named it) keeps its mode: a shared 1777 folder keeps its sticky bit.
    static bool ensurePrivateFolder(const std::filesystem::path& folder);
    // True for folders strictly inside the home root.
    static bool isBelowHomeRoot(const std::filesystem::path& folder);
    // The home root's tmp or Caches folder, or a folder below one of them.
    static bool isThrowaway(const std::filesystem::path& folder);
};

} // namespace fnd
