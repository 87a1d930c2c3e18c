/*
 * Maps picture names to files below the resource root and derives sizes in points from PNG
 * headers. A name goes through resolve, which calls find on the first lookup and remembers the
 * answer until clear. sizeOf goes from image to path to header and keeps a size only once it was
 * read. One non-recursive mutex guards the maps, the misses and the recording flag, so code
 * holding it must not call another method that locks.
 */
#include "platform/ui/ImageCatalog.h"

#include "platform/foundation/StorageFolders.h"

#include <array>
#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

namespace ui {

namespace {
// Width and height of a PNG file, from its IHDR chunk.
std::optional<Size> pngPixelSize(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(std::begin(kSignature), std::end(kSignature), head.begin())) return std::nullopt;
    auto word = [&](std::size_t at) {
        return double((unsigned(head[at]) << 24) | (unsigned(head[at + 1]) << 16) | (unsigned(head[at + 2]) << 8) |
                      unsigned(head[at + 3]));
    };
    // After the 8 signature bytes come a 4-byte chunk length and a 4-byte type, which puts the
    // big-endian width at byte 16 and the height at 20.
    return Size{word(16), word(20)};
}
} // namespace

ImageCatalog& ImageCatalog::shared()
{
    static ImageCatalog catalog;
    return catalog;
}

namespace {
// The names a picture may have on disk, best first.
std::vector<std::filesystem::path> candidateNames(const std::string& name)
{
    std::vector<std::filesystem::path> names;
    const std::filesystem::path given(name);
    std::vector<std::filesystem::path> bases{given};
    if (given.extension() != ".png") bases = {std::filesystem::path(name + ".png"), given};
    for (const auto& base : bases) {
        names.push_back(base);
        auto twice = base;
        twice.replace_filename(base.stem().string() + "@2x" + base.extension().string());
        if (base.stem().string().find("@2x") == std::string::npos) names.push_back(twice);
    }
    return names;
}
} // namespace

std::filesystem::path ImageCatalog::find(const std::string& name) const
{
    std::error_code ec;
    const auto root = fnd::StorageFolders::resourceRoot();
    // Joining an absolute path would replace the root, and ".." could climb out of it; a name such
    // as "a..b" is refused as well.
    if (root.empty() || name.empty() || name.find("..") != std::string::npos || name.front() == '/') return {};
    const auto candidates = candidateNames(name);
    for (const auto& candidate : candidates)
        if (std::filesystem::is_regular_file(root / candidate, ec)) return root / candidate;
    // This pass compares the file name alone, so "a/x.png" can be answered by "b/x.png". A better
    // candidate anywhere in the tree beats a lesser one, at the cost of one walk per candidate.
    for (const auto& candidate : candidates) {
        const auto wanted = candidate.filename();
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->path().filename() == wanted && it->is_regular_file(ec)) return it->path();
    }
    return {};
}

std::filesystem::path ImageCatalog::resolve(const std::string& name)
{
    std::lock_guard lock(lock_);
    auto it = paths_.find(name);
    // An empty result is kept too, so a file added later is not found until clear is called.
    if (it == paths_.end()) it = paths_.emplace(name, find(name)).first;
    // Tested on remembered answers as well, so a name that failed before recording began is noted
    // when it is asked for again.
    if (it->second.empty() && recordingMisses_) misses_.insert(name);
    return it->second;
}

std::filesystem::path ImageCatalog::pathOf(const Image& image)
{
    if (!image.path.empty()) return image.path;
    if (image.name.empty()) return {};
    return resolve(image.name);
}

void ImageCatalog::clear()
{
    std::lock_guard lock(lock_);
    paths_.clear();
    sizes_.clear();
    misses_.clear();
}

void ImageCatalog::setRecordingMisses(bool on)
{
    std::lock_guard lock(lock_);
    recordingMisses_ = on;
}

std::vector<std::string> ImageCatalog::misses() const
{
    std::lock_guard lock(lock_);
    return {misses_.begin(), misses_.end()};
}

Size ImageCatalog::sizeOf(const Image& image)
{
    if (image.size != Size{}) return image.size;
    const auto file = pathOf(image);
    if (file.empty()) return {};
    {
        // The lock is taken after pathOf has released it and dropped before the file is read. Two
        // threads may therefore read the same header, and both store the same size.
        std::lock_guard lock(lock_);
        if (const auto known = sizes_.find(file); known != sizes_.end()) return known->second;
    }
    const auto pixels = pngPixelSize(file);
    if (!pixels) return {}; // not there yet, or not a PNG: asked again next time
    const double scale = file.stem().string().find("@2x") != std::string::npos ? 2 : 1;
    const Size size{pixels->width / scale, pixels->height / scale};
    std::lock_guard lock(lock_);
    return sizes_[file] = size;
}

} // namespace ui
