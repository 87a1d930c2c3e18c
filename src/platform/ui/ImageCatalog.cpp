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
    return Size{word(16), word(20)};
}
} // namespace

ImageCatalog& ImageCatalog::shared()
{
    static ImageCatalog catalog;
    return catalog;
}

std::filesystem::path ImageCatalog::find(const std::string& name) const
{
    std::error_code ec;
    const auto root = fnd::StorageFolders::resourceRoot();
    std::vector<std::string> candidates{name};
    if (std::filesystem::path(name).extension().empty()) candidates = {name + ".png", name + "@2x.png", name};
    for (const auto& candidate : candidates) {
        const auto wanted = std::filesystem::path(candidate).filename();
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec) && it->path().filename() == wanted) return it->path();
    }
    return {};
}

std::filesystem::path ImageCatalog::pathOf(const Image& image)
{
    if (!image.path.empty()) return image.path;
    if (image.name.empty()) return {};
    auto it = paths_.find(image.name);
    if (it == paths_.end()) it = paths_.emplace(image.name, find(image.name)).first;
    return it->second;
}

Size ImageCatalog::sizeOf(const Image& image)
{
    if (image.size != Size{}) return image.size;
    const auto file = pathOf(image);
    const auto pixels = file.empty() ? std::nullopt : pngPixelSize(file);
    if (!pixels) return {};
    const double scale = file.stem().string().find("@2x") != std::string::npos ? 2 : 1;
    return {pixels->width / scale, pixels->height / scale};
}

} // namespace ui
