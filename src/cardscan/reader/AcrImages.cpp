#include "cardscan/reader/AcrImages.h"

#include "cardscan/reader/AcrCrease.h"
#include "cardscan/reader/AcrPictureCheck.h"
#include "cardscan/reader/AcrSharpen.h"

#include <algorithm>
#include <memory>
#include <new>

namespace acr {
namespace {
using ImagePtr = std::unique_ptr<AcrImage, void (*)(AcrImage*)>;
ImagePtr own(AcrImage* image) { return ImagePtr(image, deleteAcrImage); }

// A blurred picture's marks are looked for on a sharpened copy: blur widens dark rings into their
// holes once the brightness is equalised. The cells are still judged on the picture as it is.
constexpr double kSharpening = 2.0;

// Blur also spreads the ink's darkness: a blurred picture is cut at half-way between ink and its
// paper, where a soft edge lies, rather than where the tiled threshold of the equalised picture falls.
constexpr int32_t kHalfWay = 55; // percent of the paper's brightness

// Softer than a sharp card's edges (a sharpness of about 0.66, see AcrPictureLook): blur of sigma
// 1.5 pixels and more at the scan screen's size.
constexpr double kSoftEdges = 0.48;

ImagePtr halfWayBinary(const AcrImage& image, const AcrImage& background) {
    ImagePtr out = own(createAcrImage(8, image.width, image.height, nullptr));
    if (!out) return out;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const size_t i = size_t(y) * size_t(image.bytesPerRow) + size_t(x);
            out->data[i] = int32_t(image.data[i]) * 100 < int32_t(background.data[i]) * kHalfWay ? 0 : 255;
        }
    return out;
}

// The detection image: tiled Otsu of the brightness-equalised picture with a fold's crease cleared;
// for a blurred picture, the half-way cut of a sharpened copy against its paper (blur leaves print as
// pale as a crease, so none is looked for there).
ImagePtr detectionOf(const AcrImage& mean) {
    const AcrPictureLook look = lookAtAcrPicture(mean);
    if (look.sharpness >= kSoftEdges) {
        ImagePtr background = own(getDocBackgroundAcrImage(&mean, 3));
        ImagePtr equal = own(getEqualBrightnessAcrImage(&mean, background.get()));
        ImagePtr binary = own(getBinaryAcrImageOtsu(equal.get()));
        if (binary) clearAcrCreases(*binary, mean, look);
        return binary;
    }
    ImagePtr sharp = own(getSharpenedAcrImage(&mean, std::max(mean.width, mean.height) / 400 + 1, kSharpening));
    ImagePtr background = own(getDocBackgroundAcrImage(sharp.get(), 3));
    return sharp && background ? halfWayBinary(*sharp, *background) : own(nullptr);
}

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
    if (!mean) return nullptr;
    ImagePtr detection = detectionOf(*mean);
    if (!detection) return nullptr;
    AcrImages* images = new (std::nothrow) AcrImages;
    if (!images) return nullptr;
    images->gray = mean.release();
    images->detection = detection.release();
    return images;
}

} // namespace acr
