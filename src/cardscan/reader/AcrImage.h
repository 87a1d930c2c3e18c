#pragma once
// The card reader's raster image record and the filters that turn a camera picture into the
// reader's binary images. Every function leaves its inputs unchanged and returns a new image owned
// by the caller (free it with deleteAcrImage), or nothing when an input is invalid or memory runs out.
#include <cstdint>
#include <vector>

namespace acr {

struct AcrImage {
    uint32_t bitsPerPixel = 0;
    int32_t bytesPerRow = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> data;
};

// bitsPerPixel × width / 8 rounded up to a multiple of 4, or -1 when it does not fit 32 bits.
int32_t acrBytesPerRow(uint32_t bitsPerPixel, int32_t width);

AcrImage* createAcrImage(uint32_t bitsPerPixel, int32_t width, int32_t height, const uint8_t* source);
void deleteAcrImage(AcrImage* image);
const AcrImage* isAcrImage(const AcrImage* image);
AcrImage* copyAcrImageNearPoint(const AcrImage* image, int32_t cx, int32_t cy, int32_t w, int32_t h);
AcrImage* getStretchGrayAcrImage(const AcrImage* image, int32_t newWidth, int32_t newHeight);
AcrImage* getGrayAcrImage(const AcrImage* image);
AcrImage* getMeanFilterAcrImage(const AcrImage* image);
AcrImage* getBinaryAcrImageOtsu(const AcrImage* image);
AcrImage* getBinaryAcrImageBkg(const AcrImage* image, const AcrImage* background, int32_t threshold);
AcrImage* getDocBackgroundAcrImage(const AcrImage* image, int32_t factor);
AcrImage* getEqualBrightnessAcrImage(const AcrImage* image, const AcrImage* background);
AcrImage* getFillCircleAcrImage(int32_t r, uint8_t value, uint8_t fill);

} // namespace acr
