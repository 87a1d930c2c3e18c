#pragma once

#include <cstdint>
#include <vector>

namespace media {

/// A picture's size in pixels, as its header states it.
struct PictureSize {
    int width = 0;
    int height = 0;
};

/// A decoded picture: 8-bit R, G, B, A bytes per pixel (alpha not premultiplied), rows of `width` pixels, top
/// row first.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

} // namespace media
