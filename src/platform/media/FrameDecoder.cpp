#include "platform/media/FrameDecoder.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/media/PictureDecoder.h"

namespace media {

std::optional<CameraFrame> FrameDecoder::decodeFile(const std::filesystem::path& path)
{
    // No picture of kMaxPixels takes more than four bytes a pixel and its headers: a larger file is no
    // picture to read whole.
    std::error_code error;
    const auto fileSize = std::filesystem::file_size(path, error);
    if (error || fileSize > std::uintmax_t(kMaxPixels) * 4 + (1u << 20))
        return std::nullopt;
    const auto bytes = fnd::AtomicFile::read(path);
    auto picture = bytes ? PictureDecoder::decode(*bytes, kMaxPixels) : std::nullopt;
    if (!picture)
        return std::nullopt;
    CameraFrame frame{picture->width, picture->height, picture->width * 4, std::move(picture->rgba)};
    for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
        const unsigned r = frame.pixels[i + 0], g = frame.pixels[i + 1], b = frame.pixels[i + 2];
        const unsigned a = frame.pixels[i + 3];
        frame.pixels[i + 0] = std::uint8_t(b * a / 255);
        frame.pixels[i + 1] = std::uint8_t(g * a / 255);
        frame.pixels[i + 2] = std::uint8_t(r * a / 255);
    }
    return frame;
}

} // namespace media
