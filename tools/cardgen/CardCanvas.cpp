#include "cardgen/CardCanvas.h"

#include <algorithm>
#include <cmath>

namespace cardgen {

CardCanvas::CardCanvas(int width, int height, uint8_t paper, uint8_t ink)
    : width_(width), height_(height), paper_(paper), ink_(ink), cover_(size_t(width) * size_t(height), 0.0f) {}

template <class Inside>
void CardCanvas::paint(double left, double top, double right, double bottom, Inside inside, float strength) {
    const int x0 = std::max(int(std::floor(left)), 0), x1 = std::min(int(std::ceil(right)), width_ - 1);
    const int y0 = std::max(int(std::floor(top)), 0), y1 = std::min(int(std::ceil(bottom)), height_ - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0);
            float& c = cover_[size_t(y) * size_t(width_) + size_t(x)];
            c = std::max(c, strength * hits / 16.0f);
        }
}

void CardCanvas::ring(double cx, double cy, double outerRadius, double innerRadius) {
    const double outer2 = outerRadius * outerRadius;
    const double inner2 = innerRadius < 0 ? -1.0 : innerRadius * innerRadius;
    paint(cx - outerRadius, cy - outerRadius, cx + outerRadius, cy + outerRadius, [&](double x, double y) {
        const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d2 <= outer2 && d2 >= inner2;
    });
}

void CardCanvas::smudge(double cx, double cy, double radius, double strength) {
    paint(cx - radius, cy - radius, cx + radius, cy + radius,
          [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; },
          float(std::clamp(strength, 0.0, 1.0)));
}

void CardCanvas::rect(double left, double top, double right, double bottom) {
    paint(left, top, right, bottom,
          [&](double x, double y) { return x >= left && x < right && y >= top && y < bottom; });
}

void CardCanvas::discLeftOf(double cx, double cy, double radius, double cutX) {
    paint(cx - radius, cy - radius, std::min(cx + radius, cutX), cy + radius, [&](double x, double y) {
        return x < cutX && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    });
}

std::vector<uint8_t> CardCanvas::gray() const {
    std::vector<uint8_t> out(cover_.size());
    for (size_t i = 0; i < cover_.size(); ++i)
        out[i] = uint8_t(std::lround(paper_ - cover_[i] * (paper_ - ink_)));
    return out;
}

} // namespace cardgen
