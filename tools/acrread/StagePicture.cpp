/*
 * Draws the stages' findings in colour over the detection image. The constructor does all the
 * work: it fills a buffer of blue, green, red and alpha bytes with the background, then paints the
 * findings in a fixed order, so later ones cover earlier ones. Lines and boxes are both built from
 * small squares, and clipping is done in that one place. Without a detection image the buffer
 * stays empty and nothing is written.
 */
#include "acrread/StagePicture.h"

#include "cardgen/CardPng.h"

#include <algorithm>
#include <cmath>

namespace acrread {

StagePicture::StagePicture(const CardStages& stages) {
    if (!stages.detection) return;
    const acr::AcrImage& d = *stages.detection;
    width_ = d.width;
    height_ = d.height;
    bgra_.reserve(size_t(width_) * size_t(height_) * 4);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Rows are found by bytesPerRow, which may be larger than the width. Any non-zero
            // pixel turns light, zero turns dark.
            const uint8_t v = d.data[size_t(y) * size_t(d.bytesPerRow) + size_t(x)] ? 235 : 70;
            bgra_.insert(bgra_.end(), {v, v, v, 255});
        }
    // This is a radius, so a 1200-pixel side gives 3 and strokes 7 pixels wide.
    const int thick = std::max(1, std::max(width_, height_) / 400);
    if (stages.horizon) {
        const acr::AcrLine& h = *stages.horizon;
        segment(h.x1, h.y1, h.x2, h.y2, {230, 20, 20}, thick);
    }
    if (stages.corners) {
        const Colour roles[4] = {{30, 80, 240}, {20, 180, 40}, {200, 30, 200}, {250, 140, 0}};
        for (int k = 0; k < 4; ++k) box(stages.corners->corner[k], roles[k]);
    }
    if (stages.line) segment(stages.line->x1, stages.line->y1, stages.line->x2, stages.line->y2, {0, 200, 220}, thick);
    for (const acr::AcrLine& b : stages.blocks) segment(b.x1, b.y1, b.x2, b.y2, {240, 210, 0}, thick);
    if (stages.locations) {
        plot(stages.locations->lineStart.x, stages.locations->lineStart.y, {230, 20, 20}, 3 * thick);
        for (const acr::AcrPoint& p : stages.locations->blockStarts) plot(p.x, p.y, {230, 20, 20}, 3 * thick);
    }
}

void StagePicture::plot(int x, int y, Colour c, int radius) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = x + dx, py = y + dy;
            // Found points may lie at or beyond the edge, so each pixel is checked before it is
            // turned into an index.
            if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
            uint8_t* p = &bgra_[(size_t(py) * size_t(width_) + size_t(px)) * 4];
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
}

void StagePicture::segment(int x1, int y1, int x2, int y2, Colour c, int radius) {
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= steps; ++i) {
        // A segment of zero length has no steps, and t = 0 then draws its single point without
        // dividing by zero.
        const double t = steps ? double(i) / steps : 0.0;
        plot(int(std::lround(x1 + (x2 - x1) * t)), int(std::lround(y1 + (y2 - y1) * t)), c, radius);
    }
}

void StagePicture::box(const acr::AcrCorner& k, Colour c) {
    const int r = std::max(1, std::max(width_, height_) / 500);
    segment(k.left, k.top, k.right, k.top, c, r);
    segment(k.right, k.top, k.right, k.bottom, c, r);
    segment(k.right, k.bottom, k.left, k.bottom, c, r);
    segment(k.left, k.bottom, k.left, k.top, c, r);
    plot(k.x, k.y, c, 2 * r);
}

bool StagePicture::write(const std::string& path) const {
    if (bgra_.empty()) return false;
    return cardgen::CardPng{width_, height_, 32, bgra_}.write(path);
}

} // namespace acrread
