#pragma once
// Pixel access and tests shared by the reader's stages (internal to the reader).
#include "cardscan/reader/AcrImage.h"

#include <cmath>

namespace acr::px {

inline bool gray(const AcrImage* image) { return isAcrImage(image) && image->bitsPerPixel == 8; }
inline bool inside(const AcrImage& image, int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x < image.width && y < image.height;
}
inline uint8_t at(const AcrImage& image, int32_t x, int32_t y) {
    return image.data[size_t(y) * size_t(image.bytesPerRow) + size_t(x)];
}
inline uint8_t& at(AcrImage& image, int32_t x, int32_t y) {
    return image.data[size_t(y) * size_t(image.bytesPerRow) + size_t(x)];
}
inline bool dark(uint8_t v) { return v < 128; }
inline bool bright(uint8_t v) { return v > 128; }
// A dark pixel inside the image; anything outside is not dark.
inline bool darkAt(const AcrImage& image, int64_t x, int64_t y) {
    return inside(image, x, y) && dark(at(image, int32_t(x), int32_t(y)));
}
// Number of dark pixels of the (2r + 1) × (2r + 1) block centred on (x, y) that lie inside the image.
inline int32_t darkAround(const AcrImage& image, int64_t x, int64_t y, int32_t r) {
    int32_t count = 0;
    for (int64_t dy = -r; dy <= r; ++dy)
        for (int64_t dx = -r; dx <= r; ++dx) count += darkAt(image, x + dx, y + dy);
    return count;
}
inline double distance(double ax, double ay, double bx, double by) { return std::hypot(bx - ax, by - ay); }
// Integer coordinate of a walk position: truncation toward zero, clamped to the 32-bit range.
inline int32_t step(int32_t origin, double offset) {
    // The usual case in integers: a conversion truncates toward zero as well.
    if (offset > -4.0e9 && offset < 4.0e9) {
        const int64_t v = int64_t(origin) + int64_t(offset);
        return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
    }
    const double v = double(origin) + std::trunc(offset);
    return v > 2147483647.0 ? INT32_MAX : v < -2147483648.0 ? INT32_MIN : int32_t(v);
}

} // namespace acr::px
