#pragma once

#include <cstdint>
#include <vector>

namespace media {

/// One camera picture: 8-bit B, G, R, A bytes per pixel (alpha premultiplied), rows of
/// `bytesPerRow` bytes, top row first.
struct CameraFrame {
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    std::vector<std::uint8_t> pixels;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    /// The pixel at (x, y) as 0xAARRGGBB.
    std::uint32_t argb(int x, int y) const;
};

} // namespace media
