#pragma once
// A decoded or drawn picture (width, height, depth 8 or 32, tightly packed pixels) as a reader image.
#include "cardscan/reader/AcrImage.h"

#include <algorithm>
#include <memory>

namespace acrread {

using AcrImagePtr = std::unique_ptr<acr::AcrImage, void (*)(acr::AcrImage*)>;

// Nothing (a null pointer) when the reader cannot hold the picture.
template <class Picture> AcrImagePtr acrImageOf(const Picture& picture) {
    AcrImagePtr image(acr::createAcrImage(uint32_t(picture.depth), picture.width, picture.height, nullptr),
                      acr::deleteAcrImage);
    if (!image) return image;
    const size_t row = size_t(picture.width) * size_t(picture.depth / 8);
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.pixels.data() + size_t(y) * row, row,
                    image->data.data() + size_t(y) * size_t(image->bytesPerRow));
    return image;
}

} // namespace acrread
