/*
 * Holds the process-wide codec, initially the base class that decodes nothing, and gives codecs
 * that override only decode a working decodeFitting.
 */
#include "platform/ui/ImageCodec.h"

#include "platform/ui/Bitmap.h"

namespace ui {

namespace {
std::shared_ptr<const ImageCodec>& imageCodecSlot()
{
    static std::shared_ptr<const ImageCodec> codec = std::make_shared<ImageCodec>();
    return codec;
}
} // namespace

ImageCodec::Fitted ImageCodec::decodeFitting(std::string_view bytes, int longestSide, std::int64_t maxPixels) const
{
    auto bitmap = decode(bytes);
    if (!bitmap) return {};
    // The limit is tested after decoding here, so the whole picture is held first; the 64-bit cast
    // keeps the product from overflowing int.
    if (static_cast<std::int64_t>(bitmap->width) * bitmap->height > maxPixels) return {std::nullopt, true};
    return {bitmap->shrunk(longestSide)};
}

const ImageCodec& ImageCodec::shared() { return *imageCodecSlot(); }

void ImageCodec::install(std::shared_ptr<const ImageCodec> codec)
{
    imageCodecSlot() = codec ? std::move(codec) : std::make_shared<ImageCodec>();
}

} // namespace ui
