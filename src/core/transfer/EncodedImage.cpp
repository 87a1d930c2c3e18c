#include "core/transfer/EncodedImage.h"

#include "platform/foundation/Log.h"
#include "platform/media/PictureDecoder.h"

#include <fstream>
#include <iterator>

std::shared_ptr<const EncodedImage> EncodedImage::decode(std::string bytes)
{
    // A full decode, not only the header: a cut or damaged file must not pass as a picture. The decoder
    // refuses a header that claims more than the budget before it decodes (a "picture bomb").
    const auto picture = media::PictureDecoder::decode(bytes, kPixelBudget);
    if (!picture) {
        const auto size = media::PictureDecoder::size(bytes);
        if (size && static_cast<std::int64_t>(size->width) * size->height > kPixelBudget)
            fnd::Log::warning("EncodedImage", "refusing a picture of " + std::to_string(size->width) + "x" +
                                                  std::to_string(size->height) + " pixels, over the budget of " +
                                                  std::to_string(kPixelBudget) + " pixels");
        return nullptr;
    }
    return std::make_shared<const EncodedImage>(std::move(bytes), picture->width, picture->height);
}

std::shared_ptr<const EncodedImage> EncodedImage::fromFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in.bad() ? nullptr : decode(std::move(bytes));
}

EncodedImage::EncodedImage(std::string bytes, int width, int height)
    : bytes_(std::move(bytes)), width_(width), height_(height)
{
}
