#include "cardscan/reader/AcrImages.h"

#include <memory>
#include <new>

namespace acr {
namespace {
using ImagePtr = std::unique_ptr<AcrImage, void (*)(AcrImage*)>;
ImagePtr own(AcrImage* image) { return ImagePtr(image, deleteAcrImage); }
} // namespace

const AcrImages* isAcrImages(const AcrImages* images) {
    return images && isAcrImage(images->gray) && isAcrImage(images->detection) ? images : nullptr;
}

void deleteAcrImages(AcrImages* images) {
    if (!images) return;
    deleteAcrImage(images->gray);
    deleteAcrImage(images->detection);
    delete images;
}

AcrImages* createAcrImages(const AcrImage* image) {
    if (!isAcrImage(image)) return nullptr;
    ImagePtr converted = own(image->bitsPerPixel == 8 ? nullptr : getGrayAcrImage(image));
    const AcrImage* gray = image->bitsPerPixel == 8 ? image : converted.get();
    ImagePtr mean = own(getMeanFilterAcrImage(gray));
    ImagePtr background = own(getDocBackgroundAcrImage(mean.get(), 3));
    ImagePtr equal = own(getEqualBrightnessAcrImage(mean.get(), background.get()));
    ImagePtr detection = own(getBinaryAcrImageOtsu(equal.get()));
    if (!detection || !mean) return nullptr;
    AcrImages* images = new (std::nothrow) AcrImages;
    if (!images) return nullptr;
    images->gray = mean.release();
    images->detection = detection.release();
    return images;
}

} // namespace acr
