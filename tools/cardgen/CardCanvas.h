#pragma once
// A gray page on which shapes are painted with anti-aliased edges (4 × 4 samples per pixel).
// Coordinates are in pixels, pixel (x, y) covering [x, x + 1) × [y, y + 1).
#include <cstdint>
#include <vector>

namespace cardgen {

class CardCanvas {
public:
    CardCanvas(int width, int height, uint8_t paper, uint8_t ink);
    int width() const { return width_; }
    int height() const { return height_; }
    void ring(double cx, double cy, double outerRadius, double innerRadius);
    void disc(double cx, double cy, double radius) { ring(cx, cy, radius, -1.0); }
    // A disc painted at `strength` (0..1) of the ink's darkness, as an erased pencil mark leaves it.
    void smudge(double cx, double cy, double radius, double strength);
    // A mark rubbed out with an eraser: uneven residue at up to `strength` of the ink's darkness, in
    // streaks along the rubbing, with a faint smear reaching past the bubble. The texture follows `seed`.
    void rubbed(double cx, double cy, double radius, double strength, uint32_t seed);
    // A mark filled with a pencil: graphite at `strength` of the ink's darkness with fine strokes,
    // even inside the bubble.
    void pencil(double cx, double cy, double radius, double strength, uint32_t seed);
    // A mark filled lightly with a pencil: graphite at `strength` of the ink's darkness on average, with
    // the grain it leaves: strokes a few pixels apart, the paper's tooth showing pale between grains,
    // and the pressure easing off across the mark.
    void graphite(double cx, double cy, double radius, double strength, uint32_t seed);
    void rect(double left, double top, double right, double bottom);
    // The part of a disc left of the vertical line x = cutX.
    void discLeftOf(double cx, double cy, double radius, double cutX);
    // Gray bytes, one per pixel, rows tightly packed.
    std::vector<uint8_t> gray() const;

private:
    template <class Inside>
    void paint(double left, double top, double right, double bottom, Inside inside, float strength = 1.0f);
    // Each pixel of a disc, its edge anti-aliased, darkened to `strength` times shade(dx, dy) (the offset of
    // the pixel's centre from the disc's), pixel by pixel in rows.
    template <class Shade>
    void shadeDisc(double cx, double cy, double radius, double strength, Shade shade);
    int width_, height_;
    uint8_t paper_, ink_;
    std::vector<float> cover_;
};

} // namespace cardgen
