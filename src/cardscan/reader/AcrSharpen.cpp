/*
 * Unsharp masking of a gray picture. The pixels are copied into a float buffer, smoothed in place
 * by two rounds of a row pass and a column pass, and each output pixel is the original moved away
 * from its smoothed value. The input is only read; the caller owns the returned image.
 */
#include "cardscan/reader/AcrSharpen.h"

#include "cardscan/reader/AcrPixels.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace acr {
namespace {

// One box-mean pass along rows (across) or columns, edges repeated.
void boxPass(std::vector<float>& v, int32_t width, int32_t height, int32_t r, bool across) {
    const int32_t lines = across ? height : width, length = across ? width : height;
    const size_t step = across ? 1 : size_t(width);
    std::vector<float> line(static_cast<size_t>(length));
    for (int32_t l = 0; l < lines; ++l) {
        float* first = v.data() + (across ? size_t(l) * size_t(width) : size_t(l));
        // Copied out first, because the means overwrite samples that the running sum still has to
        // subtract.
        for (int32_t i = 0; i < length; ++i) line[size_t(i)] = first[size_t(i) * step];
        auto at = [&](int32_t i) { return line[size_t(std::clamp(i, 0, length - 1))]; };
        double sum = 0;
        // The window slides, so the cost per sample does not grow with r. With r = 1 and samples
        // 10, 20, 30 the sum starts at 10 + 10 + 20 = 40 (mean 13.3), then gains 30 and loses 10
        // for 60 (mean 20).
        for (int32_t i = -r; i <= r; ++i) sum += at(i);
        for (int32_t i = 0; i < length; ++i) {
            first[size_t(i) * step] = float(sum / (2 * r + 1));
            sum += at(i + r + 1) - at(i - r);
        }
    }
}

} // namespace

AcrImage* getSharpenedAcrImage(const AcrImage* image, int32_t r, double amount) {
    if (!px::gray(image) || r < 1) return nullptr;
    AcrImage* out = createAcrImage(8, image->width, image->height, image->data.data());
    if (!out) return nullptr;
    try {
        std::vector<float> smooth(size_t(image->width) * size_t(image->height));
        for (int32_t y = 0; y < image->height; ++y)
            for (int32_t x = 0; x < image->width; ++x)
                smooth[size_t(y) * size_t(image->width) + size_t(x)] = px::at(*image, x, y);
        for (int pass = 0; pass < 2; ++pass) {
            boxPass(smooth, image->width, image->height, r, true);
            boxPass(smooth, image->width, image->height, r, false);
        }
        for (int32_t y = 0; y < image->height; ++y)
            for (int32_t x = 0; x < image->width; ++x) {
                const double v = px::at(*image, x, y);
                const double sharp = v + amount * (v - smooth[size_t(y) * size_t(image->width) + size_t(x)]);
                // Clamped before narrowing so an overshoot cannot wrap: v = 250, smoothed 200 and
                // amount 1 give 300, stored as 255.
                px::at(*out, x, y) = uint8_t(std::clamp(std::lround(sharp), 0L, 255L));
            }
    } catch (const std::exception&) {
        // The image is a raw pointer, so a failed buffer allocation must release it here.
        deleteAcrImage(out);
        return nullptr;
    }
    return out;
}

} // namespace acr
