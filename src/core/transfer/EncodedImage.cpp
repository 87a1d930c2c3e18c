#include "core/transfer/EncodedImage.h"

#include "platform/foundation/Log.h"
#include "platform/media/PictureDecoder.h"

#include <fstream>
#include <iterator>

std::shared_ptr<const EncodedImage> EncodedImage::decode(std::string bytes)
{
    // The size from the header first: a small file may claim a huge picture (a "picture bomb").
    const auto size = media::PictureDecoder::size(bytes);
    if (!size)
        return nullptr;
    if (static_cast<std::int64_t>(size->width) * size->height > kPixelBudget) {
        fnd::Log::warning("EncodedImage", "refusing a picture of " + std::to_string(size->width) + "x" +
                                              std::to_string(size->height) + " pixels, over the budget of " +
                                              std::to_string(kPixelBudget) + " pixels");
        return nullptr;
    }
    // A full decode, not only the header: a cut or damaged file must not pass as a picture.
    if (!media::PictureDecoder::decode(bytes, kPixelBudget))
        return nullptr;
    return std::make_shared<const EncodedImage>(std::move(bytes), size->width, size->height);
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
