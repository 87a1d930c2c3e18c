/*
 * Decodes bytes into an image whose size is pixels divided by scale: 200 pixels at scale 2 are 100
 * points.
 */
#include "platform/ui/Image.h"

#include "platform/ui/ImageCodec.h"

namespace ui {

std::optional<Image> Image::fromBytes(std::string_view bytes, double scale)
{
    auto bitmap = ImageCodec::shared().decode(bytes);
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 || scale <= 0) return std::nullopt;
    Image image;
    image.size = {bitmap->width / scale, bitmap->height / scale};
    // Moves the bitmap, so its dimensions are read before this.
    image.pixels = std::make_shared<const Bitmap>(std::move(*bitmap));
    return image;
}

} // namespace ui
