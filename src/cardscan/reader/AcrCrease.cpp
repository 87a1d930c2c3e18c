#include "cardscan/reader/AcrCrease.h"

#include "cardscan/reader/AcrPixels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace acr {
namespace {

// The detection image seen along one axis: `along` runs the length of a crease, `across` over it.
// For a near-vertical crease `along` is y and `across` x; for a near-horizontal one the reverse.
struct Axes {
    AcrImage& image;
    const AcrImage& gray;
    bool vertical;
    int32_t thin; // a thin run's most pixels
    double pale;  // a pale run's most darkness
    double floor; // the darkest level taken for paper (inside a wide patch of ink no paper is near)
    int32_t length() const { return vertical ? image.height : image.width; }
    int32_t breadth() const { return vertical ? image.width : image.height; }
    uint8_t& at(int32_t along, int32_t across) const {
        return vertical ? px::at(image, across, along) : px::at(image, along, across);
    }
    uint8_t level(int32_t along, int32_t across) const {
        across = std::clamp(across, 0, breadth() - 1);
        return vertical ? px::at(gray, across, along) : px::at(gray, along, across);
    }
    // The paper beside `across`: the brightest level from `near` to `far` pixels off on each side,
    // the paler side's (a fold's shaded side).
    double paper(int32_t along, int32_t across, int32_t near, int32_t far) const {
        uint8_t before = 0, after = 0;
        for (int32_t d = near; d <= far; ++d) {
            before = std::max(before, level(along, across - d));
            after = std::max(after, level(along, across + d));
        }
        return std::min(before, after);
    }
    // The brightest level of the square of radius r around a place: paper whatever ink crosses it,
    // and never darker than the floor.
    double paperAround(int32_t along, int32_t across, int32_t r) const {
        uint8_t brightest = 0;
        for (int32_t a = std::max(along - r, 0); a <= std::min(along + r, length() - 1); ++a)
            for (int32_t x = across - r; x <= across + r; ++x) brightest = std::max(brightest, level(a, x));
        return std::max(double(brightest), floor);
    }
    bool paleAt(int32_t along, int32_t across, double paperLevel) const {
        const double darkness = paperLevel > 0 ? std::max(paperLevel - level(along, across), 0.0) / paperLevel : 1.0;
        return darkness < pale;
    }
};

struct Run {
    int32_t along, start, end; // dark from start to end - 1 across
};

// Whether a dark run from start to end - 1 across, its darkest pixel at `darkest`, is a thin pale
// one: bright before it, ended by a pixel inside the picture, and pale against the paper beside it.
bool thinPale(const Axes& axes, int32_t a, int32_t start, int32_t end, int32_t darkest) {
    return end - start <= axes.thin && end + 1 < axes.breadth() && px::bright(axes.at(a, start - 1)) &&
           axes.paleAt(a, darkest, axes.paper(a, darkest, darkest - start + 2, darkest - start + 2 + axes.thin));
}

// The runs of near-horizontal lines lie down the picture's columns: found row by row, each column
// keeping its open run, so the picture is read in its memory order. The same runs as along each
// column (their order differs, which neither the votes nor the fit depend on).
std::vector<Run> columnRuns(const Axes& axes) {
    std::vector<Run> runs;
    const int32_t length = axes.length(), breadth = axes.breadth();
    std::vector<int32_t> start(size_t(length), -1), darkest(size_t(length), 0);
    for (int32_t y = 1; y < breadth; ++y) {
        const uint8_t* row = &px::at(axes.image, 0, y);
        const uint8_t* above = &px::at(axes.image, 0, y - 1);
        const uint8_t* levels = axes.gray.data.data() + size_t(y) * size_t(axes.gray.bytesPerRow);
        for (int32_t a = 0; a < length; ++a) {
            int32_t& open = start[size_t(a)];
            if (px::dark(row[a])) {
                if (open >= 0) {
                    if (levels[a] < axes.level(a, darkest[size_t(a)])) darkest[size_t(a)] = y;
                } else if (px::bright(above[a]) && y + 1 < breadth) {
                    open = y, darkest[size_t(a)] = y;
                }
                continue;
            }
            if (open >= 0 && thinPale(axes, a, open, y, darkest[size_t(a)])) runs.push_back({a, open, y});
            open = -1;
        }
    }
    return runs;
}

// The thin dark runs across the axis whose darkest pixel is pale against the paper beside them,
// away from the picture's edges.
std::vector<Run> thinRuns(const Axes& axes) {
    if (!axes.vertical) return columnRuns(axes);
    std::vector<Run> runs;
    const int32_t breadth = axes.breadth();
    for (int32_t a = 0; a < axes.length(); ++a)
        for (int32_t x = 1; x + 1 < breadth;) {
            if (!px::dark(axes.at(a, x))) {
                ++x;
                continue;
            }
            int32_t end = x, darkest = x;
            for (; end < breadth && px::dark(axes.at(a, end)); ++end)
                if (axes.level(a, end) < axes.level(a, darkest)) darkest = end;
            if (thinPale(axes, a, x, end, darkest)) runs.push_back({a, x, end});
            x = end;
        }
    return runs;
}

struct Line {
    double slope = 0, offset = 0; // across = offset + slope × (along − length / 2)
    int32_t votes = 0;
    double at(int32_t along, int32_t length) const { return offset + slope * (along - length / 2.0); }
};

double middle(const Run& r) { return (r.start + r.end - 1) / 2.0; }

// The line through the most thin runs (a pixel's tolerance, slopes two pixels over the length apart),
// then fitted to the runs near it.
Line strongest(const std::vector<Run>& runs, int32_t length, int32_t breadth) {
    const double step = 2.0 / length, half = length / 2.0;
    const auto slopes = int32_t(2 * AcrCreaseRule::steepest / step) + 1;
    std::vector<double> along(runs.size()), across(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) along[i] = runs[i].along - half, across[i] = middle(runs[i]) + 1.5;
    std::vector<int32_t> votes(size_t(breadth) + 2);
    Line best;
    for (int32_t s = 0; s < slopes; ++s) {
        const double slope = -AcrCreaseRule::steepest + s * step;
        std::fill(votes.begin(), votes.end(), 0);
        for (size_t i = 0; i < runs.size(); ++i) {
            const double place = across[i] - slope * along[i]; // the bin, plus one
            if (place >= 0 && place < double(votes.size())) ++votes[size_t(place)];
        }
        for (size_t b = 1; b + 1 < votes.size(); ++b) {
            const int32_t sum = votes[b - 1] + votes[b] + votes[b + 1];
            if (sum > best.votes) best = {slope, double(b) - 1, sum};
        }
    }
    // Least squares over the runs within two pixels.
    double n = 0, sa = 0, sx = 0, saa = 0, sax = 0;
    for (const Run& r : runs) {
        if (std::fabs(middle(r) - best.at(r.along, length)) > 2) continue;
        const double a = r.along - half, x = middle(r);
        n += 1, sa += a, sx += x, saa += a * a, sax += a * x;
    }
    const double det = n * saa - sa * sa;
    if (n >= 2 && det > 0) {
        best.slope = (n * sax - sa * sx) / det;
        best.offset = (sx - best.slope * sa) / n;
    }
    return best;
}

// How many positions along the axis the line stays on the picture.
int32_t span(const Line& line, int32_t length, int32_t breadth) {
    int32_t inside = 0;
    for (int32_t a = 0; a < length; ++a) {
        const double x = line.at(a, length);
        inside += x >= 0 && x < breadth;
    }
    return inside;
}

// Clears the dark pixels near the line that are pale on the gray picture (the crease, also where it
// touches print); the print it crosses is dark there and stays. The runs cleared leave the list.
void clear(const Axes& axes, const Line& line, std::vector<Run>& runs) {
    const int32_t length = axes.length(), breadth = axes.breadth(), reach = axes.thin / 2 + 2;
    for (int32_t a = 0; a < length; ++a) {
        const auto x0 = int32_t(std::lround(line.at(a, length)));
        if (x0 < 0 || x0 >= breadth) continue;
        for (int32_t x = std::max(x0 - reach, 0); x <= std::min(x0 + reach, breadth - 1); ++x)
            if (px::dark(axes.at(a, x)) && axes.paleAt(a, x, axes.paperAround(a, x, 2 * axes.thin))) axes.at(a, x) = 255;
    }
    runs.erase(std::remove_if(runs.begin(), runs.end(),
                              [&](const Run& r) { return std::fabs(middle(r) - line.at(r.along, length)) <= reach; }),
               runs.end());
}

// A crease crosses at least half the picture's length; a picture with fewer thin pale runs than such
// a line needs has none.
int32_t clearAlong(const Axes& axes) {
    std::vector<Run> runs = thinRuns(axes);
    const int32_t shortest = axes.length() / 2;
    int32_t cleared = 0;
    while (cleared < AcrCreaseRule::most && double(runs.size()) >= AcrCreaseRule::share * shortest) {
        const Line line = strongest(runs, axes.length(), axes.breadth());
        const int32_t reach = span(line, axes.length(), axes.breadth());
        if (reach < shortest || line.votes < AcrCreaseRule::share * reach) break;
        clear(axes, line, runs);
        ++cleared;
    }
    return cleared;
}

} // namespace

int32_t clearAcrCreases(AcrImage& detection, const AcrImage& gray) {
    return px::gray(&gray) ? clearAcrCreases(detection, gray, lookAtAcrPicture(gray)) : 0;
}

int32_t clearAcrCreases(AcrImage& detection, const AcrImage& gray, const AcrPictureLook& look) {
    if (!px::gray(&detection) || !px::gray(&gray) || gray.width != detection.width || gray.height != detection.height)
        return 0;
    const double ink = look.paper > 0 ? std::max(look.paper - look.ink, 0.0) / look.paper : 0;
    const double pale = std::min(AcrCreaseRule::palest, AcrCreaseRule::inkShare * ink);
    const int32_t longer = std::max(gray.width, gray.height);
    const auto thin = std::max(2, int32_t(std::lround(AcrCreaseRule::thinnest * longer / 1280.0)));
    const double floor = AcrCreaseRule::shade * look.paper;
    return clearAlong({detection, gray, true, thin, pale, floor}) + clearAlong({detection, gray, false, thin, pale, floor});
}

} // namespace acr
