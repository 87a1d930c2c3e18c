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
// paler than kPaleInk over it is washed out; edges rising less than kSoftEdge of the contrast per
// pixel are blurred (a sharp card's reach about 0.38, one blurred with sigma 2 pixels 0.26).
constexpr double kDarkPaper = 70, kBrightPaper = 238, kPaleInk = 0.45, kSoftEdge = 0.23;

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
    std::array<int64_t, 256> levels{}, edges{};
    int64_t samples = 0, steps = 0;
    for (int32_t y = 0; y < gray.height; y += kStep)
        for (int32_t x = 0; x < gray.width; ++x) {
            ++levels[px::at(gray, x, y)];
            ++samples;
            if (x + 2 >= gray.width) continue;
            ++edges[size_t(std::abs(int(px::at(gray, x + 2, y)) - int(px::at(gray, x, y))))];
            ++steps;
        }
    look.paper = quantile(levels, samples, 0.95);
    look.ink = quantile(levels, samples, 0.05);
    const double contrast = look.paper - look.ink;
    look.sharpness = contrast > 0 ? quantile(edges, steps, 0.995) / 2.0 / contrast : 0;
    return look;
}

void judgeAcrPicture(const AcrPictureLook& look, AcrReport& report) {
    report.dark = look.paper < kDarkPaper;
    report.washedOut = look.paper > kBrightPaper && (look.paper - look.ink) / look.paper < kPaleInk;
    report.blurred = !report.dark && !report.washedOut && look.sharpness < kSoftEdge;
}

} // namespace acr
