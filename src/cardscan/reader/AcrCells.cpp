#include "cardscan/reader/AcrCells.h"

#include "cardscan/reader/AcrPixels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace acr {
namespace {

// Samples per radius of the reading disc and per pitch of the paper box: a fixed grid in the card's
// own units, whatever the picture's size.
constexpr int kDiscSteps = 6;
constexpr int kBoxSteps = 8;
// The paper box reaches half a pitch (three radii) along the strip and a pitch across it.
constexpr double kBoxAlong = 1.5, kBoxAcross = 3.0;
// Share of the disc that must be at least as dark as the cell's level, and the brightness rank
// taken as paper in the box.
constexpr double kDiscShare = 0.8, kPaperRank = 0.9;
// A shadow's edge in the paper box: its quarters' paper differ by more than this share.
constexpr double kShadeStep = 0.25;

constexpr size_t kMostSamples = 2048;
using Samples = std::array<uint8_t, kMostSamples>;

// The value at `rank` (0 darkest, 1 brightest) of the first n samples.
uint8_t ranked(Samples& s, size_t n, double rank) {
    const size_t k = std::min(size_t(rank * double(n - 1) + 0.5), n - 1);
    std::nth_element(s.begin(), s.begin() + long(k), s.begin() + long(n));
    return s[k];
}

bool sample(const AcrImage& gray, double x, double y, Samples& s, size_t& n) {
    if (!(x > -0.5 && y > -0.5 && x < gray.width && y < gray.height) || n >= s.size()) return false;
    const int32_t ix = int32_t(x + 0.5), iy = int32_t(y + 0.5); // the nearest pixel
    if (ix >= gray.width || iy >= gray.height) return false;
    s[n++] = px::at(gray, ix, iy);
    return true;
}

// The disc's samples on their grid, -1 outside the disc.
constexpr int kSide = 2 * kDiscSteps + 1;
using Grid = std::array<int, kSide * kSide>;

// The levels 80 % of the disc reaches and its darkest fifth reaches once each sample is averaged with
// its neighbours inside the disc (a sixth of the radius each way): graphite's fine grain evens out
// there, a rubbed-out mark's streaks and a mark's edge stay.
std::array<uint8_t, 3> evenedLevels(const Grid& grid) {
    Samples smooth;
    size_t m = 0;
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            if (grid[size_t(j * kSide + i)] < 0) continue;
            int sum = 0, count = 0;
            for (int b = std::max(j - 1, 0); b <= std::min(j + 1, kSide - 1); ++b)
                for (int a = std::max(i - 1, 0); a <= std::min(i + 1, kSide - 1); ++a)
                    if (const int v = grid[size_t(b * kSide + a)]; v >= 0) sum += v, ++count;
            smooth[m++] = uint8_t((sum + count / 2) / count);
        }
    const uint8_t level = ranked(smooth, m, kDiscShare), darkest = ranked(smooth, m, 1 - kDiscShare);
    return {level, darkest, ranked(smooth, m, 0.5)};
}

// The paper around a cell: the bright rank of the box around it, and of its four quarters (ahead and
// behind along the strip, either side across it; bit 0 of a quarter's index: ahead, bit 1: across on the
// side of the strip's normal (-uy, ux)).
struct Paper {
    double level = -1; // -1 when the box is off the picture
    std::array<double, 4> quarters{};
    double spread = 0; // how far the quarters differ, as a share of the brightest
    bool shaded = false; // whether a shadow's edge or a fold's crease crosses the box (spread over kShadeStep)
};

// The quarters a point of the box lies in: a point on a dividing line belongs to those on both sides.
bool inQuarter(size_t q, double along, double across) {
    return (q & 1 ? along >= 0 : along <= 0) && (q & 2 ? across >= 0 : across <= 0);
}

// The paper at the cell. When a shadow's edge or a fold crosses the box (its quarters' paper differ by
// more than kShadeStep), the level is the mean of the quarters', and each of the disc's samples is
// judged against the paper of its own quarter (acrCellDarkness), so that a blank in the shade beside
// the edge or the crease is not darker than its paper, and a mark on either side stays as dark.
Paper paperAround(const AcrImage& gray, const AcrCellPlace& place) {
    Paper paper;
    Samples all;
    std::array<Samples, 4> quarters;
    size_t n = 0;
    std::array<size_t, 4> counts{};
    const int along = int(kBoxAlong * kBoxSteps / 3), across = int(kBoxAcross * kBoxSteps / 3);
    const double boxStep = 3 * place.radius / kBoxSteps;
    for (int b = -across; b <= across; ++b)
        for (int a = -along; a <= along; ++a) {
            const double dx = (a * place.ux - b * place.uy) * boxStep, dy = (a * place.uy + b * place.ux) * boxStep;
            if (!sample(gray, place.x + dx, place.y + dy, all, n)) continue;
            for (size_t q = 0; q < 4; ++q)
                if (inQuarter(q, a, b)) quarters[q][counts[q]++] = all[n - 1];
        }
    if (n == 0) return paper;
    paper.level = ranked(all, n, kPaperRank);
    double sum = 0, least = paper.level, most = 0;
    for (size_t q = 0; q < 4; ++q) {
        if (counts[q] == 0) return paper;
        paper.quarters[q] = ranked(quarters[q], counts[q], kPaperRank);
        sum += paper.quarters[q], least = std::min(least, paper.quarters[q]), most = std::max(most, paper.quarters[q]);
    }
    paper.spread = most > 0 ? (most - least) / most : 0;
    paper.shaded = paper.spread > kShadeStep && least > 0;
    if (paper.shaded) paper.level = sum / 4;
    return paper;
}

// A disc sample at (dx, dy) from the cell's centre brought to the paper's level: scaled by the paper's
// level over the paper of the quarters it lies in.
uint8_t flattened(uint8_t v, const Paper& paper, const AcrCellPlace& place, double dx, double dy) {
    const double along = dx * place.ux + dy * place.uy, across = -dx * place.uy + dy * place.ux;
    double local = 0;
    int count = 0;
    for (size_t q = 0; q < 4; ++q)
        if (inQuarter(q, along, across)) local += paper.quarters[q], ++count;
    return uint8_t(std::min(std::lround(v * paper.level * count / local), 255L));
}

} // namespace

double acrCellDarkness(const AcrImage& gray, const AcrCellPlace& place, AcrCellTexture* texture) {
    if (!(place.radius >= 1.0)) return -1.0;
    const Paper paper = paperAround(gray, place);
    if (paper.level < 0) return -1.0;
    Samples s;
    size_t n = 0;
    Grid grid;
    grid.fill(-1);
    const double step = place.radius / kDiscSteps;
    for (int j = -kDiscSteps; j <= kDiscSteps; ++j)
        for (int i = -kDiscSteps; i <= kDiscSteps; ++i) {
            if (i * i + j * j > kDiscSteps * kDiscSteps) continue;
            if (!sample(gray, place.x + i * step, place.y + j * step, s, n)) return -1.0;
            if (paper.shaded) s[n - 1] = flattened(s[n - 1], paper, place, i, j);
            grid[size_t((j + kDiscSteps) * kSide + i + kDiscSteps)] = s[n - 1];
        }
    const double cell = ranked(s, n, kDiscShare), darkest = ranked(s, n, 1 - kDiscShare);
    const auto [evened, evenedDarkest, evenedMiddle] = evenedLevels(grid);
    const double level = paper.level;
    auto darkness = [&](double v) { return level > 0 ? std::max(level - v, 0.0) / level : 0.0; };
    if (texture) *texture = {darkness(darkest), darkness(evened), darkness(evenedDarkest), darkness(evenedMiddle), paper.spread};
    return darkness(cell);
}

namespace {
bool uneven(double darkness, const AcrCellTexture& texture) { return darkness < AcrFillRule::even * texture.core; }
} // namespace

double acrFilledDarkness(double darkness, const AcrCellTexture& texture, double inkScale, double markLevel) {
    if (texture.evened < AcrFillRule::rubbedBelow * inkScale) {
        if (!uneven(darkness, texture)) return darkness;
        const bool printInside = texture.evenedCore >= AcrFillRule::printCore * inkScale &&
                                 texture.evened >= AcrFillRule::partShade * inkScale;
        const double faint = texture.paperSpread > AcrFillRule::evenPaper ? AcrFillRule::faintOnShade : AcrFillRule::faint;
        const bool likeTheMarks = markLevel > 0 && texture.evened >= faint * markLevel;
        return printInside || likeTheMarks ? kAcrUnjudged : 0.0;
    }
    const bool straddles = texture.evened < AcrFillRule::edge * texture.evenedCore &&
                           texture.evenedMiddle < AcrFillRule::edgeMiddle * texture.evenedCore;
    return straddles ? kAcrUnjudged : darkness;
}

int32_t judgeAcrCells(const double* darkness, int32_t count, bool oneMark, double inkScale, double markLevel) {
    if (!darkness || count <= 0 || count > 31 || !(inkScale > 0)) return kAcrUnreadable;
    if (std::any_of(darkness, darkness + count, [](double d) { return d < 0; })) return kAcrUnreadable;
    const double blank = AcrCellRule::blank * inkScale;
    const double ink = std::min(AcrCellRule::ink * inkScale, markLevel > 0 ? AcrCellRule::ofMarks * markLevel : 1.0);
    const auto [palest, darkest] = std::minmax_element(darkness, darkness + count);
    if (*darkest < blank) return 0;
    const double range = *darkest - *palest;
    if (*darkest < ink || range < ink) return kAcrUnreadable;
    int32_t marks = 0, found = 0;
    for (int32_t i = 0; i < count; ++i) {
        const double share = (darkness[i] - *palest) / range;
        if (share <= AcrCellRule::unmarked) continue;
        if (share < AcrCellRule::mark || darkness[i] < ink) return kAcrUnreadable;
        marks |= 1 << i;
        ++found;
    }
    return oneMark && found > 1 ? kAcrUnreadable : marks;
}

int32_t judgeAcrReadings(const AcrCellReadings& readings, bool oneMark, double inkScale, double markLevel) {
    if (readings.count <= 0 || readings.count > 16) return kAcrUnreadable;
    double darkness[16];
    for (int32_t i = 0; i < readings.count; ++i)
        darkness[i] = acrFilledDarkness(readings.darkness[i], readings.texture[i], inkScale, markLevel);
    return judgeAcrCells(darkness, readings.count, oneMark, inkScale, markLevel);
}

double acrMarkLevel(const std::vector<AcrCellReadings>& strips, double inkScale) {
    std::vector<double> marks;
    for (const AcrCellReadings& strip : strips)
        for (int32_t i = 0; i < strip.count; ++i)
            if (strip.darkness[i] >= AcrCellRule::ink * inkScale && !uneven(strip.darkness[i], strip.texture[i]))
                marks.push_back(strip.darkness[i]);
    if (marks.size() < size_t(kAcrFewestMarks)) return 0;
    std::nth_element(marks.begin(), marks.begin() + long(marks.size() / 2), marks.end());
    return marks[marks.size() / 2];
}

double acrInkScale(const AcrImage& gray, const AcrCorner* corners, int32_t count) {
    if (!corners || count <= 0) return 1.0;
    double sum = 0;
    int32_t measured = 0;
    for (int32_t k = 0; k < count; ++k) {
        const AcrCorner& c = corners[k];
        const double width = std::abs(c.right - c.left);
        // The band's middle lies a third of the ring's width from its centre; the paper beyond the
        // ring at three quarters of it, in its quiet margin.
        Samples band, paper;
        size_t nb = 0, np = 0;
        for (int a = 0; a < 16; ++a) {
            const double ax = std::cos(a * M_PI / 8), ay = std::sin(a * M_PI / 8);
            sample(gray, c.x + ax * width / 3, c.y + ay * width / 3, band, nb);
            sample(gray, c.x + ax * width * 0.75, c.y + ay * width * 0.75, paper, np);
        }
        if (nb < 8 || np < 8) continue;
        const double p = ranked(paper, np, 0.5), b = ranked(band, nb, 0.5);
        if (p > 0) sum += std::max(p - b, 0.0) / p, ++measured;
    }
    if (!measured) return 1.0;
    return std::clamp(sum / measured / AcrInkRule::usual, AcrInkRule::least, 1.0);
}

} // namespace acr
