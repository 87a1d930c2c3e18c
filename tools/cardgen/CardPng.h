#pragma once
// PNG files of cards: 8-bit gray or 32-bit pictures in blue, green, red, alpha order.
#include <cstdint>
#include <string>
#include <vector>

namespace cardgen {

struct CardPng {
    int width = 0;
    int height = 0;
    int depth = 0; // 8 or 32
    std::vector<uint8_t> pixels;

    // Reads a PNG as 8-bit gray when it has one channel, else as 32-bit blue, green, red, alpha.
    static bool read(const std::string& path, CardPng& png);
    bool write(const std::string& path) const;
};

} // namespace cardgen
