#include "cardscan/reader/AcrImage.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace acr {
namespace {

// Largest pixel buffer an image may hold; anything bigger is treated as memory running out.
constexpr int64_t kMaxImageBytes = int64_t(1) << 30;

bool isGray(const AcrImage* image) { return isAcrImage(image) && image->bitsPerPixel == 8; }

uint8_t pixel(const AcrImage& image, int32_t x, int32_t y) {
    return image.data[size_t(y) * size_t(image.bytesPerRow) + size_t(x)];
}

uint8_t& pixel(AcrImage& image, int32_t x, int32_t y) {
    return image.data[size_t(y) * size_t(image.bytesPerRow) + size_t(x)];
}

const uint8_t* rowOf(const AcrImage& image, int32_t y) {
    return image.data.data() + size_t(y) * size_t(image.bytesPerRow);
}

AcrImage* newGray(int32_t width, int32_t height) { return createAcrImage(8, width, height, nullptr); }

bool sameLayout(const AcrImage* a, const AcrImage* b) {
    return int64_t(a->bytesPerRow) * a->height == int64_t(b->bytesPerRow) * b->height;
}

// One pass of a 3 × 3 maximum (or minimum) over the interior pixels of `from`, written to `to`:
// the maximum of three across, then of three of those down (the same block, fewer reads).
void rankPass(const AcrImage& from, AcrImage& to, bool maximum, std::vector<uint8_t>& across) {
    const int32_t w = from.width, h = from.height;
    if (w < 3 || h < 3) return;
    auto pick = [maximum](uint8_t a, uint8_t b) { return maximum ? std::max(a, b) : std::min(a, b); };
    across.resize(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = &from.data[size_t(y) * size_t(from.bytesPerRow)];
        uint8_t* out = &across[size_t(y) * size_t(w)];
        for (int32_t x = 1; x + 1 < w; ++x) out[x] = pick(pick(row[x - 1], row[x]), row[x + 1]);
    }
    for (int32_t y = 1; y + 1 < h; ++y) {
        const uint8_t* up = &across[size_t(y - 1) * size_t(w)];
        const uint8_t* mid = up + w;
        const uint8_t* down = mid + w;
        uint8_t* out = &to.data[size_t(y) * size_t(to.bytesPerRow)];
        for (int32_t x = 1; x + 1 < w; ++x) out[x] = pick(pick(up[x], mid[x]), down[x]);
    }
}

// Division of sums of pixels by a fixed count, as a multiplication: exact for every sum of at most
// 255 × count pixels while 255 × count² stays under 2^40 (a window up to 65 pixels across); beyond
// that, a plain division.
class Divider {
public:
    explicit Divider(uint32_t count)
        : count_(count), factor_(uint64_t(255) * count * count < kOne ? kOne / count + 1 : 0) {}
    uint32_t operator()(uint32_t sum) const { return factor_ ? uint32_t((sum * factor_) >> kShift) : sum / count_; }

private:
    static constexpr int kShift = 40;
    static constexpr uint64_t kOne = uint64_t(1) << kShift;
    uint32_t count_;
    uint64_t factor_;
};

// Truncated mean of the 3 × 3 block around (sx, sy) clipped to the image.
uint8_t blockMean(const AcrImage& image, int32_t sx, int32_t sy) {
    const int32_t y0 = std::max(sy - 1, 0), y1 = std::min(sy + 1, image.height - 1);
    const int32_t x0 = std::max(sx - 1, 0), x1 = std::min(sx + 1, image.width - 1);
    uint32_t sum = 0;
    for (int32_t yy = y0; yy <= y1; ++yy)
        for (int32_t xx = x0; xx <= x1; ++xx) sum += pixel(image, xx, yy);
    return uint8_t(sum / uint32_t((y1 - y0 + 1) * (x1 - x0 + 1)));
}

// One target row of a stretch from source row sy: each target pixel takes the block mean of its
// source column (`sources`, rising), computed once per source pixel; inside the picture from the
// column sums of the three rows.
void stretchRow(const AcrImage& image, int32_t sy, const std::vector<int32_t>& sources, uint8_t* row) {
    const bool inner = sy > 0 && sy + 1 < image.height;
    const uint8_t* up = inner ? rowOf(image, sy - 1) : nullptr;
    const uint8_t* mid = inner ? rowOf(image, sy) : nullptr;
    const uint8_t* down = inner ? rowOf(image, sy + 1) : nullptr;
    auto column = [&](int32_t x) { return uint32_t(up[x]) + mid[x] + down[x]; };
    int32_t previousX = -1;
    uint8_t mean = 0;
    for (size_t x = 0; x < sources.size(); ++x) {
        const int32_t sx = sources[x];
        if (sx != previousX) {
            previousX = sx;
            mean = inner && sx > 0 && sx + 1 < image.width ? uint8_t((column(sx - 1) + column(sx) + column(sx + 1)) / 9u)
                                                           : blockMean(image, sx, sy);
        }
        row[x] = mean;
    }
}

// The Otsu threshold of one tile, or `previous` when no candidate beats a spread of 0.
int32_t otsuThreshold(const AcrImage& image, int32_t left, int32_t top, int32_t tileW, int32_t tileH, int32_t previous) {
    uint32_t counts[256] = {};
    for (int32_t y = top; y < top + tileH; ++y) {
        const uint8_t* row = rowOf(image, y) + left;
        for (int32_t x = 0; x < tileW; ++x) ++counts[row[x]];
    }
    const double area = double(tileW) * double(tileH);
    double histogram[256], mean = 0.0;
    for (int k = 0; k < 256; ++k) {
        histogram[k] = counts[k] / area;
        mean += k * histogram[k];
    }
    double best = 0.0, omega = 0.0, meanBelow = 0.0;
    int32_t threshold = previous;
    for (int m = 1; m < 256; ++m) {
        omega += histogram[m - 1];
        meanBelow += (m - 1) * histogram[m - 1];
        if (omega < 0.01 || 1.0 - omega < 0.01) continue;
        const double spread = (mean - meanBelow) / (1.0 - omega) - meanBelow / omega;
        const double sigma = omega * (1.0 - omega) * spread * spread;
        if (sigma > best) {
            best = sigma;
            threshold = m;
        }
    }
    return threshold;
}

// Midpoint rasterisation of a filled disc of radius r − 1 centred on (r − 1, r − 1).
void fillDisc(AcrImage& image, int32_t r, uint8_t value) {
    const int32_t c = r - 1, radius = r - 1;
    auto row = [&](int32_t y, int32_t from, int32_t to) {
        for (int32_t x = from; x <= to; ++x) pixel(image, x, y) = value;
    };
    pixel(image, c, c - radius) = value;
    pixel(image, c, c + radius) = value;
    row(c, c - radius, c + radius);
    int32_t x = 0, y = radius, d = 1 - radius;
    while (x < y) {
        if (d >= 0) {
            d += 2 * (x - y) + 5;
            --y;
        } else {
            d += 2 * x + 3;
        }
        ++x;
        row(c - y, c - x, c + x);
        row(c + y, c - x, c + x);
        row(c - x, c - y, c + y);
        row(c + x, c - y, c + y);
    }
}

} // namespace

int32_t acrBytesPerRow(uint32_t bitsPerPixel, int32_t width) {
    const int64_t bytes = (int64_t(bitsPerPixel) * width + 7) / 8;
    const int64_t rounded = (bytes + 3) / 4 * 4;
    return rounded > INT32_MAX ? -1 : int32_t(rounded);
}

AcrImage* createAcrImage(uint32_t bitsPerPixel, int32_t width, int32_t height, const uint8_t* source) {
    if ((bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) || width <= 0 || height <= 0) return nullptr;
    const int32_t bytesPerRow = acrBytesPerRow(bitsPerPixel, width);
    if (bytesPerRow < 0 || int64_t(bytesPerRow) * height > kMaxImageBytes) return nullptr;
    AcrImage* image = new (std::nothrow) AcrImage;
    if (!image) return nullptr;
    try {
        const size_t size = size_t(bytesPerRow) * size_t(height);
        if (source)
            image->data.assign(source, source + size);
        else
            image->data.assign(size, 0);
    } catch (const std::exception&) {
        delete image;
        return nullptr;
    }
    image->bitsPerPixel = bitsPerPixel;
    image->bytesPerRow = bytesPerRow;
    image->width = width;
    image->height = height;
    return image;
}

void deleteAcrImage(AcrImage* image) { delete image; }

const AcrImage* isAcrImage(const AcrImage* image) {
    if (!image) return nullptr;
    if (image->bitsPerPixel != 8 && image->bitsPerPixel != 24 && image->bitsPerPixel != 32) return nullptr;
    if (image->width <= 0 || image->height <= 0) return nullptr;
    if (image->bytesPerRow != acrBytesPerRow(image->bitsPerPixel, image->width)) return nullptr;
    if (image->data.size() != size_t(image->bytesPerRow) * size_t(image->height)) return nullptr;
    return image;
}

AcrImage* copyAcrImageNearPoint(const AcrImage* image, int32_t cx, int32_t cy, int32_t w, int32_t h) {
    if (!isGray(image)) return nullptr;
    AcrImage* out = newGray(w, h);
    if (!out) return nullptr;
    const int64_t left = int64_t(cx) - w / 2, top = int64_t(cy) - h / 2;
    for (int32_t j = 0; j < h; ++j) {
        const int64_t sy = top + j;
        if (sy < 0 || sy >= image->height) continue;
        for (int32_t i = 0; i < w; ++i) {
            const int64_t sx = left + i;
            if (sx >= 0 && sx < image->width) pixel(*out, i, j) = pixel(*image, int32_t(sx), int32_t(sy));
        }
    }
    return out;
}

AcrImage* getStretchGrayAcrImage(const AcrImage* image, int32_t newWidth, int32_t newHeight) {
    if (!isGray(image)) return nullptr;
    AcrImage* out = newGray(newWidth, newHeight);
    if (!out) return nullptr;
    if (out->bytesPerRow == image->bytesPerRow && out->height == image->height) {
        out->data = image->data;
        return out;
    }
    const double scaleX = double(image->width) / double(newWidth);
    const double scaleY = double(image->height) / double(newHeight);
    std::vector<int32_t> sources(static_cast<size_t>(newWidth));
    for (int32_t x = 0; x < newWidth; ++x) sources[size_t(x)] = int32_t(scaleX * x);
    // Target pixels that share a source pixel share its block mean; rows that share a source row are copies.
    int32_t previousY = -1;
    for (int32_t y = 0; y < newHeight; ++y) {
        const int32_t sy = int32_t(scaleY * y);
        uint8_t* row = &pixel(*out, 0, y);
        if (sy == previousY) {
            std::copy_n(row - out->bytesPerRow, newWidth, row);
            continue;
        }
        previousY = sy;
        stretchRow(*image, sy, sources, row);
    }
    return out;
}

AcrImage* getGrayAcrImage(const AcrImage* image) {
    if (!isAcrImage(image)) return nullptr;
    if (image->bitsPerPixel == 8) return createAcrImage(8, image->width, image->height, image->data.data());
    AcrImage* out = newGray(image->width, image->height);
    if (!out) return nullptr;
    const int32_t step = int32_t(image->bitsPerPixel / 8);
    for (int32_t y = 0; y < image->height; ++y) {
        const uint8_t* p = image->data.data() + size_t(y) * size_t(image->bytesPerRow);
        for (int32_t x = 0; x < image->width; ++x, p += step)
            pixel(*out, x, y) = uint8_t((114u * p[0] + 587u * p[1] + 299u * p[2]) / 1000u);
    }
    return out;
}

AcrImage* getMeanFilterAcrImage(const AcrImage* image) {
    if (!isGray(image)) return nullptr;
    AcrImage* out = newGray(image->width, image->height);
    if (!out) return nullptr;
    const int32_t R = std::max(int32_t(std::max(image->width, image->height) * 0.0011), 1);
    const int32_t side = 2 * R + 1;
    if (image->width < side || image->height < side) return out;
    // Column sums over the window's rows, slid down the image; each output row sums them across.
    const size_t w = size_t(image->width);
    std::vector<uint32_t> columns(w, 0);
    for (int32_t y = 0; y < side - 1; ++y) {
        const uint8_t* in = rowOf(*image, y);
        for (size_t x = 0; x < w; ++x) columns[x] += in[x];
    }
    const Divider divide(uint32_t(side * side));
    for (int32_t y = R; y < image->height - R; ++y) {
        const uint8_t* entering = rowOf(*image, y + R);
        for (size_t x = 0; x < w; ++x) columns[x] += entering[x];
        uint32_t sum = 0;
        for (int32_t x = 0; x < side - 1; ++x) sum += columns[size_t(x)];
        uint8_t* row = &pixel(*out, 0, y);
        for (int32_t x = R; x < image->width - R; ++x) {
            sum += columns[size_t(x + R)];
            row[x] = uint8_t(divide(sum));
            sum -= columns[size_t(x - R)];
        }
        const uint8_t* leaving = rowOf(*image, y - R);
        for (size_t x = 0; x < w; ++x) columns[x] -= leaving[x];
    }
    return out;
}

AcrImage* getBinaryAcrImageOtsu(const AcrImage* image) {
    if (!isGray(image)) return nullptr;
    AcrImage* out = newGray(image->width, image->height);
    if (!out) return nullptr;
    // A side of one pixel makes tiles one pixel long rather than dividing by zero.
    const int32_t tileW = std::max(image->width / 2, 1), tileH = std::max(image->height / 2, 1);
    const int32_t across = image->width / tileW, down = image->height / tileH;
    int32_t threshold = 0;
    for (int32_t ty = 0; ty < down; ++ty) {
        for (int32_t tx = 0; tx < across; ++tx) {
            const int32_t left = tx * tileW, top = ty * tileH;
            threshold = otsuThreshold(*image, left, top, tileW, tileH, threshold);
            for (int32_t y = top; y < top + tileH; ++y) {
                const uint8_t* in = rowOf(*image, y) + left;
                uint8_t* row = &pixel(*out, left, y);
                for (int32_t x = 0; x < tileW; ++x) row[x] = in[x] > threshold ? 255 : 0;
            }
        }
    }
    return out;
}

AcrImage* getBinaryAcrImageBkg(const AcrImage* image, const AcrImage* background, int32_t threshold) {
    if (!isGray(image) || !isGray(background) || !sameLayout(image, background)) return nullptr;
    AcrImage* out = newGray(image->width, image->height);
    if (!out) return nullptr;
    for (int32_t y = 0; y < image->height; ++y)
        for (int32_t x = 0; x < image->width; ++x)
            pixel(*out, x, y) = int32_t(pixel(*background, x, y)) - pixel(*image, x, y) <= threshold ? 255 : 0;
    return out;
}

AcrImage* getDocBackgroundAcrImage(const AcrImage* image, int32_t factor) {
    if (!isGray(image)) return nullptr;
    const int32_t f = std::max(factor, 1);
    const int32_t reducedW = image->width / f, reducedH = image->height / f;
    if (reducedW == 0 || reducedH == 0) return nullptr;
    AcrImage* first = getStretchGrayAcrImage(image, reducedW, reducedH);
    AcrImage* second = first ? createAcrImage(8, reducedW, reducedH, first->data.data()) : nullptr;
    if (!second) {
        deleteAcrImage(first);
        return nullptr;
    }
    // n passes reach 3n pixels of the full picture, about a hundredth of its longer side: the reach
    // grows with the side, not the area, so it spans the same share of the card at every size
    // (n = 3 for a 240 × 320 reduction, 4 for 720 × 1280, 6 for 1080 × 1920). Ink up to twice the
    // reach across is closed over.
    const int32_t n = std::max(std::max(reducedW, reducedH) / 100, 1);
    std::vector<uint8_t> across;
    for (int32_t pass = 0; pass < 2 * n; ++pass) {
        rankPass(*first, *second, pass < n, across);
        std::swap(first, second);
    }
    AcrImage* out = getStretchGrayAcrImage(first, image->width, image->height);
    deleteAcrImage(first);
    deleteAcrImage(second);
    return out;
}

namespace {
// Output of the brightness equalisation for every pixel (low byte) and background (high byte).
const std::vector<uint8_t>& equalBrightnessTable() {
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(65536);
        for (uint32_t b = 0; b < 256; ++b)
            for (uint32_t p = 0; p < 256; ++p) {
                const uint32_t d = b ? p * 256u / b : 0;
                t[b << 8 | p] = b == 0 ? uint8_t(p) : d * d > 65535u ? 255 : uint8_t((d * d) >> 8);
            }
        return t;
    }();
    return table;
}
} // namespace

AcrImage* getEqualBrightnessAcrImage(const AcrImage* image, const AcrImage* background) {
    if (!isGray(image) || !isAcrImage(background) || !sameLayout(image, background)) return nullptr;
    AcrImage* out = newGray(image->width, image->height);
    if (!out) return nullptr;
    const uint8_t* table = equalBrightnessTable().data();
    for (size_t i = 0; i < image->data.size(); ++i) out->data[i] = table[size_t(background->data[i]) << 8 | image->data[i]];
    return out;
}

AcrImage* getFillCircleAcrImage(int32_t r, uint8_t value, uint8_t fill) {
    if (r <= 0 || r > (INT32_MAX - 1) / 2) return nullptr;
    AcrImage* out = newGray(2 * r + 1, 2 * r + 1);
    if (!out) return nullptr;
    std::fill(out->data.begin(), out->data.end(), fill);
    fillDisc(*out, r, value);
    return out;
}

} // namespace acr
