/*
 * Reads a PNG's size or its RGBA pixels from memory through libpng's simplified interface. Both
 * paths check the signature, then let a scoped reader parse the header; decoding compares the
 * stated size with the limit before it allocates or inflates pixels.
 */
#include "platform/media/PngDecoder.h"

#include <png.h>

namespace media {

namespace {

// libpng's picture reader on `bytes`, its header read; it frees what it holds when it fails.
struct PngImage {
    png_image image{};

    explicit PngImage(std::string_view bytes)
    {
        // libpng needs the version set before the call; zero afterwards marks a header that did
        // not read.
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
            image.version = 0;
    }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    bool headerRead() const { return image.version != 0; }
};

} // namespace

bool PngDecoder::isPng(std::string_view bytes)
{
    return bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8);
}

std::optional<PictureSize> PngDecoder::size(std::string_view bytes)
{
    if (!isPng(bytes))
        return std::nullopt;
    PngImage png(bytes);
    if (!png.headerRead())
        return std::nullopt;
    return PictureSize{static_cast<int>(png.image.width), static_cast<int>(png.image.height)};
}

std::optional<DecodedPicture> PngDecoder::decode(std::string_view bytes, std::int64_t maxPixels)
{
    if (!isPng(bytes))
        return std::nullopt;
    PngImage png(bytes);
    // Multiplied in 64 bits, since 65536 by 65536 would wrap to 0 in 32 bits and pass the limit.
    if (!png.headerRead() || std::int64_t(png.image.width) * png.image.height > maxPixels)
        return std::nullopt;
    // The format comes first because the buffer size below is computed from it, at four bytes a
    // pixel.
    png.image.format = PNG_FORMAT_RGBA;
    DecodedPicture picture{static_cast<int>(png.image.width), static_cast<int>(png.image.height), {}};
    picture.rgba.resize(PNG_IMAGE_SIZE(png.image));
    if (!png_image_finish_read(&png.image, nullptr, picture.rgba.data(), 0, nullptr))
        return std::nullopt;
    return picture;
}

} // namespace media
