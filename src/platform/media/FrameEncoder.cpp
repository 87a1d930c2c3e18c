/*
 * Turns a premultiplied BGRA frame into tightly packed straight RGBA, then has stb_image_write
 * encode it, collecting the output in a string through `append`.
 */
#include "platform/media/FrameEncoder.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstdint>
#include <vector>

namespace media {

namespace {

void append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

} // namespace

std::string FrameEncoder::png(const CameraFrame& frame)
{
    // Ensures that every `argb` read below stays inside `pixels`; rows may be longer than the
    // picture is wide.
    if (frame.isEmpty() || frame.bytesPerRow < frame.width * 4 ||
        frame.pixels.size() < std::size_t(frame.bytesPerRow) * std::size_t(frame.height))
        return {};
    std::vector<std::uint8_t> rgba(std::size_t(frame.width) * std::size_t(frame.height) * 4);
    std::size_t at = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x, at += 4) {
            const std::uint32_t argb = frame.argb(x, y);
            const unsigned a = argb >> 24;
            // The frame's colours are premultiplied; PNG keeps them straight.
            const auto straight = [a](unsigned c) { return std::uint8_t(a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a)); };
            // With a = 128, a stored 64 becomes (64 * 255 + 64) / 128 = 128. A colour above its
            // alpha is capped at 255, and a fully transparent pixel turns black.
            rgba[at + 0] = straight((argb >> 16) & 0xFF);
            rgba[at + 1] = straight((argb >> 8) & 0xFF);
            rgba[at + 2] = straight(argb & 0xFF);
            rgba[at + 3] = std::uint8_t(a);
        }
    std::string bytes;
    if (!stbi_write_png_to_func(append, &bytes, frame.width, frame.height, 4, rgba.data(), frame.width * 4))
        return {};
    return bytes;
}

} // namespace media
