#include "cardscan/reader/AcrPictureCheck.h"

#include "cardscan/reader/AcrPixels.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace acr {
namespace {

// The grid: every kStep-th row, every pixel of it.
constexpr int32_t kStep = 4;
// Thresholds: paper darker than kDarkPaper is too dark; paper brighter than kBrightPaper with ink
// paler than kPaleInk over it is washed out; a sharpness below kSoftEdge is blurred. A picture of one brightness shows nothing at all: no card, rather than
// washed-out or blurred.
// A sharp card measures about 0.66, one blurred with sigma 2 pixels 0.31, with sigma 3 0.26.
constexpr double kDarkPaper = 70, kBrightPaper = 238, kPaleInk = 0.45, kNothing = 0.08, kSoftEdge = 0.36;
// Sharpness: the steepest changes over a short step against the steepest over a step kWide times as
// long (taken at the kSteepest quantile): a sharp edge is crossed in the short step already, a
// blurred one only in the long one. The short step is 2 pixels on a picture whose longer side is
// kSide pixels, and grows with the picture (its mean filter is wider).
constexpr int32_t kWide = 4, kSide = 1280;
constexpr double kSteepest = 0.995;

// The value below which `share` of a histogram's samples lie.
int32_t quantile(const std::array<int64_t, 256>& histogram, int64_t total, double share) {
    const auto wanted = int64_t(share * double(total));
    int64_t seen = 0;
    for (int32_t v = 0; v < 256; ++v)
        if ((seen += histogram[size_t(v)]) > wanted) return v;
    return 255;
}

} // namespace

AcrPictureLook lookAtAcrPicture(const AcrImage& gray) {
    AcrPictureLook look;
    if (!px::gray(&gray) || gray.width < 4) return look;
    std::array<int64_t, 256> levels{}, edges{}, wide{};
    int64_t samples = 0, steps = 0;
    const int32_t near = std::max(1, (std::max(gray.width, gray.height) + kSide / 2) / kSide), far = kWide * near;
    for (int32_t y = 0; y < gray.height; y += kStep)
        for (int32_t x = 0; x < gray.width; ++x) {
            ++levels[px::at(gray, x, y)];
            ++samples;
            if (x < far || x + far >= gray.width) continue;
            ++edges[size_t(std::abs(int(px::at(gray, x + near, y)) - int(px::at(gray, x - near, y))))];
            ++wide[size_t(std::abs(int(px::at(gray, x + far, y)) - int(px::at(gray, x - far, y))))];
            ++steps;
        }
    look.paper = quantile(levels, samples, 0.95);
    look.ink = quantile(levels, samples, 0.05);
    const double steepest = quantile(wide, steps, kSteepest);
    look.sharpness = steepest > 0 ? quantile(edges, steps, kSteepest) / steepest : 0;
    return look;
}

void judgeAcrPicture(const AcrPictureLook& look, AcrReport& report) {
    report.dark = look.paper < kDarkPaper;
    const double contrast = look.paper > 0 ? (look.paper - look.ink) / look.paper : 0;
    report.washedOut = look.paper > kBrightPaper && contrast > kNothing && contrast < kPaleInk;
    report.blurred = !report.dark && !report.washedOut && contrast > kNothing && look.sharpness < kSoftEdge;
}

} // namespace acr
