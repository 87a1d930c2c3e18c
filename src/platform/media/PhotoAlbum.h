#pragma once

#include "platform/media/CameraFrame.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace media {

/// The pupil's photo album: the PNG and JPEG files of one folder, oldest first. The album pickers list it and
/// a camera shot is saved into it. Main thread only.
///
///     auto album = media::PhotoAlbum::standard();
///     for (const auto& picture : album.pictures()) ...;          // full paths
///     std::optional<std::string> kept = album.save(shotPath);   // a copy in the album, or nothing
class PhotoAlbum {
public:
    /// The configuration key naming the album's folder: a path below the home root ("Documents/Album") or an
    /// absolute one.
    static constexpr const char* kFolderKey = "media.albumFolder";
    static constexpr const char* kDefaultFolder = "Documents/Album";
    /// Larger files are not taken into the album.
    static constexpr std::uintmax_t kMaxPictureBytes = 64u * 1024 * 1024;

    /// The album of the configured folder under the current home root.
    static PhotoAlbum standard();
    explicit PhotoAlbum(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    /// The pictures' paths, oldest first (by modification time, then name); names starting with "." and files
    /// of other kinds are left out. Empty when the folder does not exist yet.
    std::vector<std::string> pictures() const;
    /// Adds a copy of the PNG or JPEG file at `picture` as a new "IMG_<n>" file (the folder is made when
    /// missing); the new file's path, or nothing when the file is missing, no PNG or JPEG, too large, or cannot
    /// be written.
    std::optional<std::string> save(const std::filesystem::path& picture) const;
    /// Adds the frame as a new PNG file; nothing for an empty frame or when it cannot be written.
    std::optional<std::string> save(const CameraFrame& frame) const;

    /// The file name extension (".png", ".jpg") of encoded PNG or JPEG bytes, by their signature; empty for
    /// other bytes.
    static std::string extensionOf(std::string_view bytes);

private:
    std::optional<std::string> add(std::string_view bytes) const;
    std::filesystem::path nextFile(const std::string& extension) const;

    std::filesystem::path folder_;
};

} // namespace media
