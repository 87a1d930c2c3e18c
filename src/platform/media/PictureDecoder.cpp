/*
 * Reads the size or the RGBA pixels of an encoded picture held in memory. JPEG and PNG are
 * recognised first and go to their own decoders, whose answer is final; the rest is tried with
 * stb_image, built here for GIF and BMP only. On that last path decode checks the stated size
 * against maxPixels before any pixels are decoded.
 */
#include "platform/media/PictureDecoder.h"

#include "platform/media/JpegDecoder.h"
#include "platform/media/PngDecoder.h"

#include <limits>
#include <memory>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
// Has to stand before the include to take effect; stb_image then refuses pictures with a side
// longer than this.
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace media {

namespace {

// stb_image takes the length as an int, so a larger buffer would be cut short by the casts below.
bool fitsStb(std::string_view bytes)
{
    return !bytes.empty() && bytes.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

const stbi_uc* stbData(std::string_view bytes)
{
    return reinterpret_cast<const stbi_uc*>(bytes.data());
}

// The size of a GIF or BMP from its header.
std::optional<PictureSize> stbSize(std::string_view bytes)
{
    PictureSize size;
    if (!fitsStb(bytes) ||
        !stbi_info_from_memory(stbData(bytes), static_cast<int>(bytes.size()), &size.width, &size.height, nullptr))
        return std::nullopt;
    return size;
}

} // namespace

std::optional<PictureSize> PictureDecoder::size(std::string_view bytes)
{
    if (JpegDecoder::isJpeg(bytes))
        return JpegDecoder::size(bytes);
    if (PngDecoder::isPng(bytes))
        return PngDecoder::size(bytes);
    return stbSize(bytes);
}

std::optional<DecodedPicture> PictureDecoder::decode(std::string_view bytes, std::int64_t maxPixels)
{
    if (JpegDecoder::isJpeg(bytes))
        return JpegDecoder::decode(bytes, maxPixels);
    if (PngDecoder::isPng(bytes))
        return PngDecoder::decode(bytes, maxPixels);
    const auto stated = stbSize(bytes);
    // Multiplied in 64 bits. A stated 4000 x 3000 is 12000000 pixels and is refused under a limit
    // of 10000000.
    if (!stated || std::int64_t(stated->width) * stated->height > maxPixels)
        return std::nullopt;
    DecodedPicture picture;
    // stb_image allocates the pixels, so the pointer frees them with its own function, even if the
    // copy below throws. The final 4 asks for RGBA whatever the source holds, which the copied
    // length relies on: 100 x 50 pixels are 20000 bytes.
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
        stbi_load_from_memory(stbData(bytes), static_cast<int>(bytes.size()), &picture.width, &picture.height,
                              nullptr, 4),
        stbi_image_free);
    if (!rgba)
        return std::nullopt;
    picture.rgba.assign(rgba.get(), rgba.get() + std::size_t(picture.width) * std::size_t(picture.height) * 4);
    return picture;
}

} // namespace media
