/*
 * Paints shapes into a page of per-pixel ink cover, 0 for bare paper and 1 for full ink, which
 * gray() turns into bytes at the end. Hard-edged shapes go through paint(), which counts sample
 * points, and pencil marks through shadeDisc(), which asks a shade function once per pixel. Each
 * write keeps the larger of the old and new cover, so overlapping shapes never add up and their
 * order does not matter. The textured marks draw from a generator seeded per call.
 */
#include "cardgen/CardCanvas.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace cardgen {

CardCanvas::CardCanvas(int width, int height, uint8_t paper, uint8_t ink)
    : width_(width), height_(height), paper_(paper), ink_(ink), cover_(size_t(width) * size_t(height), 0.0f) {}

// The box only bounds the search, and inside() decides. Clipping it to the page lets a shape hang
// over the edge or miss the page altogether.
template <class Inside>
void CardCanvas::paint(double left, double top, double right, double bottom, Inside inside, float strength) {
    const int x0 = std::max(int(std::floor(left)), 0), x1 = std::min(int(std::ceil(right)), width_ - 1);
    const int y0 = std::max(int(std::floor(top)), 0), y1 = std::min(int(std::ceil(bottom)), height_ - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int hits = 0;
            // Samples lie at 1/8, 3/8, 5/8 and 7/8 of the pixel each way; with 8 of the 16 inside,
            // full strength gives a cover of 0.5.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0);
            float& c = cover_[size_t(y) * size_t(width_) + size_t(x)];
            c = std::max(c, strength * hits / 16.0f);
        }
}

void CardCanvas::ring(double cx, double cy, double outerRadius, double innerRadius) {
    const double outer2 = outerRadius * outerRadius;
    // A negative inner radius means no hole. Squaring it would turn -1 into 1 and leave a hole of
    // one pixel's radius in a disc.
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

void CardCanvas::rubbed(double cx, double cy, double radius, double strength, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double angle = unit(random) * M_PI, ca = std::cos(angle), sa = std::sin(angle);
    const double phase = unit(random) * 6.3, reach = 1.7 * radius;
    const int x0 = std::max(int(cx - reach), 0), x1 = std::min(int(cx + reach) + 1, width_ - 1);
    const int y0 = std::max(int(cy - reach), 0), y1 = std::min(int(cy + reach) + 1, height_ - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Offsets are in radii, so the streaks and the smear scale with the bubble.
            const double dx = (x + 0.5 - cx) / radius, dy = (y + 0.5 - cy) / radius, d = std::hypot(dx, dy);
            if (d > reach / radius) continue;
            // Inside the bubble the residue; outside it the smear, fading to nothing.
            const double body = d <= 1 ? 1.0 : 0.35 * (reach / radius - d) / (reach / radius - 1);
            // The offset turned into the rubbing's own axes; the streaks run along the first and
            // alternate across the second.
            const double along = dx * ca + dy * sa, across = -dx * sa + dy * ca;
            // Ranges over 0..1; the inner sine bends the streaks so that they are not
            // ruler-straight.
            const double streak = 0.5 + 0.5 * std::sin(across * 7.0 + phase + 1.5 * std::sin(along * 3.0));
            // Lies between 0.35 and 1, so no pixel of the residue is blank. The draw comes after
            // the distance test, so skipped pixels use up no random numbers.
            const double texture = 0.35 + 0.45 * streak + 0.2 * unit(random);
            float& c = cover_[size_t(y) * size_t(width_) + size_t(x)];
            c = std::max(c, float(std::clamp(strength * body * texture, 0.0, 1.0)));
        }
}

template <class Shade>
void CardCanvas::shadeDisc(double cx, double cy, double radius, double strength, Shade shade) {
    const int x0 = std::max(int(cx - radius), 0), x1 = std::min(int(cx + radius) + 1, width_ - 1);
    const int y0 = std::max(int(cy - radius), 0), y1 = std::min(int(cy + radius) + 1, height_ - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
            if (d > radius + 0.5) continue;
            // A ramp one pixel wide stands in for sampling: full cover up to radius - 0.5, half at
            // the radius, none at radius + 0.5.
            const double edge = std::clamp(radius + 0.5 - d, 0.0, 1.0);
            float& c = cover_[size_t(y) * size_t(width_) + size_t(x)];
            c = std::max(c, float(std::clamp(strength * shade(dx, dy) * edge, 0.0, 1.0)));
        }
}

void CardCanvas::pencil(double cx, double cy, double radius, double strength, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> grain(-0.06, 0.06);
    // The shade stays within 0.82 and 1.06; shadeDisc() clamps the product with the strength to 1.
    shadeDisc(cx, cy, radius, strength,
              [&](double dx, double dy) { return 0.94 + 0.06 * std::sin((dx + dy) * 2.2) + grain(random); });
}

void CardCanvas::graphite(double cx, double cy, double radius, double strength, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The strokes' direction and the side the pressure eases towards, from the seed.
    const double strokeAngle = unit(random) * M_PI, easeAngle = unit(random) * 2 * M_PI, phase = unit(random) * 6.3;
    const double sx = std::cos(strokeAngle), sy = std::sin(strokeAngle), ex = std::cos(easeAngle), ey = std::sin(easeAngle);
    std::uniform_real_distribution<double> tooth(-0.25, 0.25);
    shadeDisc(cx, cy, radius, strength, [&](double dx, double dy) {
        const double across = -dx * sy + dy * sx; // pixels across the strokes
        const double stroke = 0.12 * std::sin(across * 2.1 + phase);
        const double pressure = 0.1 * (dx * ex + dy * ey) / radius;
        // Averages about 1, so the strength is the mark's mean darkness, while a single pixel may
        // lie almost half above or below it.
        return 1.0 + stroke - pressure + tooth(random);
    });
}

void CardCanvas::rect(double left, double top, double right, double bottom) {
    paint(left, top, right, bottom,
          [&](double x, double y) { return x >= left && x < right && y >= top && y < bottom; });
}

void CardCanvas::discLeftOf(double cx, double cy, double radius, double cutX) {
    // Ending the box at the cut saves work only; the test on x makes the edge, even within a
    // pixel.
    paint(cx - radius, cy - radius, std::min(cx + radius, cutX), cy + radius, [&](double x, double y) {
        return x < cutX && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    });
}

std::vector<uint8_t> CardCanvas::gray() const {
    std::vector<uint8_t> out(cover_.size());
    // Cover blends linearly from paper to ink: with 232 and 24, a cover of 0.5 gives 232 - 104 =
    // 128.
    for (size_t i = 0; i < cover_.size(); ++i)
        out[i] = uint8_t(std::lround(paper_ - cover_[i] * (paper_ - ink_)));
    return out;
}

} // namespace cardgen
