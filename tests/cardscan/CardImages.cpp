/*
 * Builds reader images from canvases and drawn cards and gives the tests direct pixel access. Each
 * image is wrapped by own(), so it is freed through the reader's deleteAcrImage when its pointer
 * goes out of scope.
 */
#include "cardscan/CardImages.h"

#include "acrread/AcrPicture.h"
#include "cardscan/reader/AcrImages.h"

#include <algorithm>

namespace cardtest {

ImagePtr own(acr::AcrImage* image) { return ImagePtr(image, acr::deleteAcrImage); }

ImagePtr gray(int width, int height, uint8_t value) {
    ImagePtr image = own(acr::createAcrImage(8, width, height, nullptr));
    std::fill(image->data.begin(), image->data.end(), value);
    return image;
}

// Rows are bytesPerRow apart, which may exceed the width; neither accessor checks bounds, and both
// assume one byte per pixel.
uint8_t at(const acr::AcrImage& image, int x, int y) { return image.data[size_t(y) * image.bytesPerRow + x]; }
void set(acr::AcrImage& image, int x, int y, uint8_t value) { image.data[size_t(y) * image.bytesPerRow + x] = value; }

ImagePtr binary(const cardgen::CardCanvas& canvas) {
    ImagePtr image = gray(canvas.width(), canvas.height(), 255);
    const std::vector<uint8_t> g = canvas.gray();
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) set(*image, x, y, g[size_t(y) * canvas.width() + x] < 128 ? 0 : 255);
    return image;
}

ImagePtr picture(const cardgen::CardCanvas& canvas) {
    ImagePtr image = own(acr::createAcrImage(8, canvas.width(), canvas.height(), nullptr));
    const std::vector<uint8_t> g = canvas.gray();
    // Copies row by row because the canvas is packed by width while the image uses its own row
    // stride.
    for (int y = 0; y < canvas.height(); ++y)
        std::copy_n(g.data() + size_t(y) * size_t(canvas.width()), canvas.width(), &image->data[size_t(y) * image->bytesPerRow]);
    return image;
}

ImagePtr picture(const cardgen::DrawnCard& card) { return acrread::acrImageOf(card); }

ImagePtr detection(const cardgen::DrawnCard& card) {
    ImagePtr source = picture(card);
    acr::AcrImages* images = acr::createAcrImages(source.get());
    if (!images) return own(nullptr);
    ImagePtr result = own(images->detection);
    // The result now owns the detection image; clearing the pointer keeps deleteAcrImages from
    // freeing it too.
    images->detection = nullptr;
    acr::deleteAcrImages(images);
    return result;
}

// A band of 4 gives radii 6 and 2.
void ring(cardgen::CardCanvas& canvas, int cx, int cy, int band) {
    canvas.ring(cx, cy, 1.5 * band, 0.5 * band);
}

} // namespace cardtest
