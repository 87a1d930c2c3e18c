/*
 * Builds PNG files in memory by filling a pixel buffer and passing it to stb_image_write, which
 * hands the encoded bytes to a callback.
 */
#include "TestImages.h"

#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// Rows are packed without padding, so pixels must hold width x height x channels bytes.
std::string encodePng(int width, int height, int channels, const std::vector<unsigned char>& pixels)
{
    std::string bytes;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        },
        &bytes, width, height, channels, pixels.data(), width * channels);
    return bytes;
}

}  // namespace

std::string TestImages::png(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    // The seed depends only on the size, so equal sizes give identical files on every run.
    unsigned state = 12345u + static_cast<unsigned>(width * 7 + height);
    for (unsigned char& value : pixels) {
        state = state * 1103515245u + 12345u;  // noise, so the PNG does not compress away
        // Takes the top byte, because the low bits of such a generator repeat quickly.
        value = static_cast<unsigned char>(state >> 24);
    }
    return encodePng(width, height, 3, pixels);
}

std::string TestImages::blankPng(int width, int height)
{
    return encodePng(width, height, 1, std::vector<unsigned char>(static_cast<std::size_t>(width) * height, 128));
}
