#pragma once

#include "platform/media/DecodedPicture.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace media {

/// Decodes pictures from outside: JPEG through `JpegDecoder`, PNG through `PngDecoder`, GIF (its first
/// frame) and BMP through stb_image. A cut or damaged picture is refused.
class PictureDecoder {
public:
    /// The size the header states, or nullopt when the bytes are no picture of those kinds.
    static std::optional<PictureSize> size(std::string_view bytes);
    /// The pixels, or nullopt when the bytes do not decode whole or the header states more than `maxPixels`
    /// (refused before decoding).
    static std::optional<DecodedPicture> decode(std::string_view bytes, std::int64_t maxPixels);
};

} // namespace media
