#include "platform/ui/ImageCodec.h"

namespace ui {

namespace {
std::shared_ptr<const ImageCodec>& slot()
{
    static std::shared_ptr<const ImageCodec> codec = std::make_shared<ImageCodec>();
    return codec;
}
} // namespace

const ImageCodec& ImageCodec::shared() { return *slot(); }

void ImageCodec::install(std::shared_ptr<const ImageCodec> codec)
{
    slot() = codec ? std::move(codec) : std::make_shared<ImageCodec>();
}

} // namespace ui
