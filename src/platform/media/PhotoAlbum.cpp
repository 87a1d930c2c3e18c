/*
 * Keeps pictures as files in one folder, with the folder itself as the only record. Both save
 * variants end in add, which recognises the format from the bytes, makes the folder, picks the
 * next free number and writes the file. Listing and numbering scan the folder anew on each call,
 * so files added or removed by others are noticed. Choosing a number and writing are separate
 * steps without a lock, so saves must not overlap.
 */
#include "platform/media/PhotoAlbum.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/FrameEncoder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <tuple>

namespace media {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "IMG_";

std::string lower(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool isPictureName(const fs::path& file)
{
    const std::string name = file.filename().string();
    const std::string extension = lower(file.extension().string());
    return !name.empty() && name[0] != '.' && (extension == ".png" || extension == ".jpg" || extension == ".jpeg");
}

// The number of an "IMG_<digits>.<extension>" name, else 0.
long numberOf(const fs::path& file)
{
    const std::string stem = file.stem().string();
    // Four characters are the bare prefix. The limit of 13 leaves at most nine digits, which fit
    // even a 32-bit long. "IMG_0042.jpg" gives 42.
    if (stem.rfind(kPrefix, 0) != 0 || stem.size() == 4 || stem.size() > 13) return 0;
    long number = 0;
    for (std::size_t i = 4; i < stem.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(stem[i]))) return 0;
        number = number * 10 + (stem[i] - '0');
    }
    return number;
}

} // namespace

PhotoAlbum PhotoAlbum::standard()
{
    const fs::path configured = fnd::Configuration::shared()->string(kFolderKey, kDefaultFolder);
    // An empty configured value is treated like an absent one.
    if (configured.empty()) return PhotoAlbum(fnd::StorageFolders::homeRoot() / kDefaultFolder);
    return PhotoAlbum(configured.is_absolute() ? configured : fnd::StorageFolders::homeRoot() / configured);
}

std::vector<std::string> PhotoAlbum::pictures() const
{
    std::vector<std::tuple<fs::file_time_type, std::string, std::string>> found;
    std::error_code ec;
    // A missing folder sets ec, which ends the loop before its first pass and leaves the list
    // empty.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        // Separate from ec, so that one unreadable or vanished file is skipped without ending the
        // scan.
        std::error_code entryError;
        if (!isPictureName(it->path()) || !it->is_regular_file(entryError)) continue;
        const auto time = it->last_write_time(entryError);
        if (entryError) continue;
        found.emplace_back(time, it->path().filename().string(), it->path().string());
    }
    // Tuples compare from left to right: time first, then file name for pictures of the same time.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (auto& entry : found) paths.push_back(std::move(std::get<2>(entry)));
    return paths;
}

std::string PhotoAlbum::extensionOf(std::string_view bytes)
{
    // The explicit lengths compare exactly the signature bytes. The source's own name plays no
    // part, so a JPEG called "a.png" is stored as ".jpg".
    if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return ".png";
    if (bytes.size() >= 3 && bytes.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3)) return ".jpg";
    return {};
}

std::optional<std::string> PhotoAlbum::save(const fs::path& picture) const
{
    std::error_code ec;
    // The size is asked before reading, so a huge file is not pulled into memory just to be
    // refused.
    const auto size = fs::file_size(picture, ec);
    if (ec || size > kMaxPictureBytes) {
        fnd::Log::warning("album", "not saved: missing or too large: " + picture.filename().string());
        return std::nullopt;
    }
    const auto bytes = fnd::AtomicFile::read(picture);
    if (!bytes) return std::nullopt;
    return add(*bytes);
}

std::optional<std::string> PhotoAlbum::save(const CameraFrame& frame) const
{
    const std::string png = FrameEncoder::png(frame);
    if (png.empty()) return std::nullopt;
    return add(png);
}

std::optional<std::string> PhotoAlbum::add(std::string_view bytes) const
{
    const std::string extension = extensionOf(bytes);
    if (extension.empty()) {
        fnd::Log::warning("album", "not saved: no PNG or JPEG picture");
        return std::nullopt;
    }
    // Must come before nextFile, which scans this folder for the numbers in use.
    if (!fnd::StorageFolders::ensureFolder(folder_)) return std::nullopt;
    const fs::path file = nextFile(extension);
    if (!fnd::AtomicFile::write(file, bytes, 0600)) return std::nullopt;
    return file.string();
}

fs::path PhotoAlbum::nextFile(const std::string& extension) const
{
    long highest = 0;
    std::error_code ec;
    // Every entry counts whatever its extension, so with IMG_0007.jpg present the next PNG becomes
    // IMG_0008.png. Gaps lower down are not refilled.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
        highest = std::max(highest, numberOf(it->path()));
    char name[32];
    // Four digits are a minimum width; 12345 is written in full. The prefix and up to ten digits
    // fit the 32 characters.
    std::snprintf(name, sizeof name, "%s%04ld", kPrefix, highest + 1);
    return folder_ / (name + extension);
}

} // namespace media
