#include "platform/ui/ImageCodec.h"

namespace ui {

namespace {
std::shared_ptr<const ImageCodec>& imageCodecSlot()
{
    static std::shared_ptr<const ImageCodec> codec = std::make_shared<ImageCodec>();
    return codec;
}
} // namespace

const ImageCodec& ImageCodec::shared() { return *imageCodecSlot(); }

void ImageCodec::install(std::shared_ptr<const ImageCodec> codec)
{
    imageCodecSlot() = codec ? std::move(codec) : std::make_shared<ImageCodec>();
}

} // namespace ui
