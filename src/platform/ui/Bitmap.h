#pragma once

#include <cstdint>
#include <vector>

namespace ui {

// Decoded pixels: rows top to bottom, four bytes a pixel in blue, green, red, alpha order (premultiplied),
// as camera frames and the answer-card reader use them.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;

    std::size_t offset(int x, int y) const { return (static_cast<std::size_t>(y) * width + x) * 4; }
    // Scaled down by whole steps (averaging each block) until the longer side is at most `longestSide`.
    Bitmap shrunk(int longestSide) const;
};

} // namespace ui
