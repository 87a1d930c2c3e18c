#include "cardscreens/NoCardPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace cardscantest {
namespace {

// A gray picture whose pixel (x, y) is `value` (x, y), each sampled 2 × 2 times for soft, sharp edges.
cardgen::CardPng paint(int width, int height, const std::function<double(double, double)>& value)
{
    cardgen::CardPng png{width, height, 8, std::vector<uint8_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            for (int sy = 0; sy < 2; ++sy)
                for (int sx = 0; sx < 2; ++sx) sum += value(x + (sx + 0.5) / 2, y + (sy + 0.5) / 2);
            png.pixels[static_cast<std::size_t>(y) * width + x] = static_cast<uint8_t>(std::clamp(std::lround(sum / 4), 0L, 255L));
        }
    return png;
}

// Whether v lies within half of `thick` of a multiple of `pitch` past `first`.
bool onRule(double v, double first, double pitch, double thick)
{
    const double t = std::fmod(v - first + pitch, pitch);
    return v >= first - thick / 2 && (t < thick / 2 || t > pitch - thick / 2);
}

} // namespace

cardgen::CardPng linedSheetOnDesk(int width, int height)
{
    // The sheet runs off the picture on the right and at the bottom, the phone held close over it.
    const double left = 0.3 * width, right = 1.1 * width, top = 0.08 * height, bottom = 1.1 * height;
    const double margin = left + 0.12 * width, rulePitch = 0.022 * height;
    return paint(width, height, [=](double x, double y) {
        if (x < left || x >= right || y < top || y >= bottom) // wood: bands of grain
            return 105 + 14 * std::sin(x * 0.05 + 3 * std::sin(y * 0.011)) + 5 * std::sin(y * 0.9 + x * 0.02);
        if (std::fabs(x - margin) < 1.2) return 196.0;                                    // the margin line, pale red
        if (y > top + 3 * rulePitch && onRule(y, top + 3 * rulePitch, rulePitch, 2)) return 165.0; // the rules
        return 226.0;
    });
}

cardgen::CardPng plotOnWhitePaper(int width, int height)
{
    const double axisX = 0.12 * width, axisY = 0.75 * height, grid = 0.1 * width;
    const auto curve = [=](double x) { return axisY - 0.25 * height * (1.2 + std::sin((x - axisX) / (0.13 * width))); };
    return paint(width, height, [=](double x, double y) {
        if (std::fabs(x - axisX) < 1.5 && y < axisY + 10) return 30.0;  // the axes
        if (std::fabs(y - axisY) < 1.5 && x > axisX - 10) return 30.0;
        if (x > axisX && y < axisY) {
            if (std::fabs(y - curve(x)) < 2.0) return 60.0;             // the curve
            if (y > curve(x)) return 178.0;                             // the shaded area under it
            if (onRule(x, axisX, grid, 1) || onRule(y, std::fmod(axisY, grid), grid, 1)) return 215.0; // the grid
        }
        return 248.0;
    });
}

} // namespace cardscantest
