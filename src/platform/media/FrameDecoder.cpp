#include "platform/media/FrameDecoder.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <memory>

namespace media {

std::optional<CameraFrame> FrameDecoder::decodeFile(const std::filesystem::path& path)
{
    int width = 0;
    int height = 0;
    if (!stbi_info(path.c_str(), &width, &height, nullptr) || long(width) * long(height) > kMaxPixels)
        return std::nullopt;
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(stbi_load(path.c_str(), &width, &height, nullptr, 4),
                                                   stbi_image_free);
    if (!rgba)
        return std::nullopt;
    CameraFrame frame{width, height, width * 4, {}};
    frame.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
        const unsigned a = rgba.get()[i + 3];
        frame.pixels[i + 0] = std::uint8_t(rgba.get()[i + 2] * a / 255);  // B
        frame.pixels[i + 1] = std::uint8_t(rgba.get()[i + 1] * a / 255);  // G
        frame.pixels[i + 2] = std::uint8_t(rgba.get()[i + 0] * a / 255);  // R
        frame.pixels[i + 3] = std::uint8_t(a);
    }
    return frame;
}

} // namespace media
