#pragma once

#include "platform/media/DecodedPicture.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace media {

/// Reads JPEG pictures with libjpeg-turbo. A picture whose data the library finds damaged (cut short, a
/// code no table holds, a scan out of order) is refused, even where the library could show part of it:
/// a picture from outside decodes whole or not at all. Harmless oddities (stray bytes between segments,
/// an unknown header version) are read past.
class JpegDecoder {
public:
    /// Whether the bytes start as a JPEG file does.
    static bool isJpeg(std::string_view bytes);
    /// The size the header states, or nullopt when the header does not read.
    static std::optional<PictureSize> size(std::string_view bytes);
    /// The pixels, or nullopt when the picture is damaged or its header states more than `maxPixels`.
    static std::optional<DecodedPicture> decode(std::string_view bytes, std::int64_t maxPixels);

    /// The most scans a progressive picture may have. Real encoders write about ten; each scan passes over
    /// the whole picture, so a small file of thousands of scans would take minutes.
    static constexpr int kMaxScans = 100;
};

} // namespace media
