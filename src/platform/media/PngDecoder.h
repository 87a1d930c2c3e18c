#pragma once

#include "platform/media/DecodedPicture.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace media {

/// Reads PNG pictures with libpng. A cut or damaged picture (a chunk short of its length, image data that
/// does not inflate) is refused.
class PngDecoder {
public:
    /// Whether the bytes start with the PNG signature.
    static bool isPng(std::string_view bytes);
    /// The size the header states, or nullopt when the header does not read.
    static std::optional<PictureSize> size(std::string_view bytes);
    /// The pixels, or nullopt when the picture is damaged or its header states more than `maxPixels`.
    static std::optional<DecodedPicture> decode(std::string_view bytes, std::int64_t maxPixels);
};

} // namespace media
