#include "cardscan/reader/AcrStrings.h"

#include "cardscan/reader/AcrPixels.h"

#include <algorithm>
#include <memory>

namespace acr {
namespace {

using ImagePtr = std::unique_ptr<AcrImage, void (*)(AcrImage*)>;
using PointsPtr = std::unique_ptr<AcrPoints, void (*)(AcrPoints*)>;

double gap(AcrPoint a, AcrPoint b) { return px::distance(a.x, a.y, b.x, b.y); }
AcrPoint centreOf(const AcrCorner& c) { return {c.x, c.y}; }

// The last position from c, stepping by (dx, dy) per unit, whose strip pixel is bright; c when none.
AcrPoint lastBright(const AcrImage& strip, AcrPoint c, double dx, double dy) {
    AcrPoint last = c;
    for (int32_t j = 0; j < strip.width + strip.height; ++j) {
        const AcrPoint p{px::step(c.x, dx * j), px::step(c.y, dy * j)};
        if (!px::inside(strip, p.x, p.y)) break;
        if (px::bright(px::at(strip, p.x, p.y))) last = p;
    }
    return last;
}

bool same(AcrPoint a, AcrPoint b) { return a.x == b.x && a.y == b.y; }

bool append(AcrStrings& list, const AcrString& strip) {
    if (list.count >= kAcrStringTable) return false;
    try {
        list.strings.resize(size_t(list.count) + 1);
    } catch (const std::exception&) {
        return false;
    }
    list.strings[size_t(list.count++)] = strip;
    return true;
}

// Positions of a side: from + trunc((to − from) / len × i) per coordinate, i = 0 .. len − 1.
AcrPoint sidePosition(AcrPoint from, AcrPoint to, int32_t len, int32_t i) {
    return {px::step(from.x, (double(to.x) - from.x) / len * i), px::step(from.y, (double(to.y) - from.y) / len * i)};
}

// The strip image of a listed flood: listed points at 255 on 0, framed 2 pixels wider where the
// picture allows.
struct StripFrame {
    int32_t left, top, right, bottom;
};

StripFrame frameOf(const AcrPoints& points, const AcrImage& image) {
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    for (int32_t i = 0; i < points.count; ++i) {
        const AcrPoint p = points.points[size_t(i)];
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {minX - 2 > 0 ? minX - 2 : minX, minY - 2 > 0 ? minY - 2 : minY,
            maxX + 2 < image.width ? maxX + 2 : maxX, maxY + 2 < image.height ? maxY + 2 : maxY};
}

// The most an answer strip's length may differ from the blocks' for its cells to be read (strips of a
// flat card, sharp or blurred, differ by up to a tenth).
constexpr double kEvenStrip = 0.15;
// The most a strip may turn off its layout mark's direction (the sine of the angle; a keystoned card's
// strips turn by up to about 4 degrees).
constexpr double kStraightStrip = 0.2;

// Kind of a strip from its end-to-end distance: 10, 4 or 0.
int32_t kindOf(double d, const AcrLocations& locations) {
    const double l = locations.lineLength, b = locations.blockLength;
    if (std::fabs(d - l) < l * 0.125) return 10;
    if (std::fabs(d - b) < b * 0.35) return 4;
    return 0;
}

// Whether a strip lies as the card's strips do: an answer strip as long as the blocks, and every strip
// along its layout mark (answers along the blocks from corner 2 to corner 3, digits along the line from
// corner 3 to corner 1). One a crease or a shadow's edge cut short, ran on into its neighbour or turned
// is still a strip (it is counted in its place), but its cells are not where its ends put them, so it
// cannot be read.
bool evenStrip(int32_t kind, AcrPoint p1, AcrPoint p2, const AcrCorners& corners, const AcrLocations& locations) {
    const double d = gap(p1, p2);
    if (kind == 4 && std::fabs(d - locations.blockLength) >= kEvenStrip * locations.blockLength) return false;
    const AcrCorner& from = corners.corner[kind == 4 ? 2 : 3];
    const AcrCorner& to = corners.corner[kind == 4 ? 3 : 1];
    const double mark = px::distance(from.x, from.y, to.x, to.y);
    if (!(d > 0) || !(mark > 0)) return false;
    const double cross = (double(p2.x) - p1.x) * (double(to.y) - from.y) - (double(p2.y) - p1.y) * (double(to.x) - from.x);
    return std::fabs(cross) / (d * mark) < kStraightStrip;
}

// Whether the end points must be swapped so that the first is the strip's start.
bool swapEnds(int32_t kind, AcrPoint g1, AcrPoint g2, const AcrCorners& corners, const AcrLocations& locations) {
    if (kind == 10) return gap(g1, locations.lineStart) > gap(g2, locations.lineStart);
    const AcrPoint c2 = centreOf(corners.corner[2]), c3 = centreOf(corners.corner[3]);
    const double a = gap(g1, c2), b = gap(g1, c3);
    return a > b ? a > gap(g2, c2) : b < gap(g2, c3);
}

// Chains `per` strips from the search point, nearest first, into `taken` (in order of taking).
void chainBlock(const AcrStrings& answers, std::vector<bool>& available, AcrPoint search, int32_t per, double limit,
                std::vector<int32_t>& taken) {
    int32_t last = -1;
    for (int32_t step = 0; step < per; ++step) {
        int32_t best = -1;
        double bestDistance = limit;
        for (int32_t j = 0; j < answers.count; ++j) {
            if (!available[size_t(j)]) continue;
            const AcrString& s = answers.strings[size_t(j)];
            const double d = gap(search, {s.startX, s.startY});
            if (d < bestDistance) best = j, bestDistance = d;
        }
        if (best < 0) best = last < 0 ? 0 : last;
        available[size_t(best)] = false;
        taken.push_back(best);
        last = best;
        search = {answers.strings[size_t(best)].startX, answers.strings[size_t(best)].startY};
    }
}

bool keep(std::vector<AcrCellReadings>& list, const AcrCellReadings& cells) {
    try {
        list.push_back(cells);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Judges every read strip once more against the card's own clear marks.
void judgeAgain(AcrStrings& numbers, AcrStrings& answers, const std::vector<AcrCellReadings>& numberCells,
                const std::vector<AcrCellReadings>& answerCells, double inkScale) {
    std::vector<AcrCellReadings> all(numberCells);
    all.insert(all.end(), answerCells.begin(), answerCells.end());
    const double markLevel = acrMarkLevel(all, inkScale);
    if (markLevel <= 0) return;
    for (auto [strips, cells] : {std::pair{&numbers, &numberCells}, std::pair{&answers, &answerCells}})
        for (int32_t i = 0; i < strips->count; ++i) {
            AcrString& strip = strips->strings[size_t(i)];
            const AcrCellReadings& read = (*cells)[size_t(i)];
            if (read.count > 0) strip.marks = judgeAcrReadings(read, strip.cellCount == 10, inkScale, markLevel);
        }
}

} // namespace

int32_t getAcrStringSePoints(const AcrImage* image, AcrPoint* first, AcrPoint* second) {
    if (!px::gray(image) || !first || !second) return 0;
    const int32_t cw = image->width / 3, ch = image->height / 3;
    const AcrPoint centre{image->width / 2, image->height / 2};
    AcrPoint candidates[8];
    int n = 0;
    for (int32_t gy = 0; gy < 3; ++gy)
        for (int32_t gx = 0; gx < 3; ++gx) {
            if (gx == 1 && gy == 1) continue;
            // Squared distances in integers: the same order as the distances, without a root per pixel.
            AcrPoint best = centre;
            int64_t bestDistance = 0;
            for (int32_t y = gy * ch; y < (gy + 1) * ch; ++y)
                for (int32_t x = gx * cw; x < (gx + 1) * cw; ++x) {
                    if (!px::bright(px::at(*image, x, y))) continue;
                    const int64_t dx = x - centre.x, dy = y - centre.y, d = dx * dx + dy * dy;
                    if (d > bestDistance) best = {x, y}, bestDistance = d;
                }
            candidates[n++] = best;
        }
    double greatest = 0.0;
    *first = *second = candidates[3];
    for (int j = 0; j < 8; ++j)
        for (int k = j + 1; k < 8; ++k) {
            const double d = gap(candidates[j], candidates[k]);
            if (d > greatest) greatest = d, *first = candidates[k], *second = candidates[j];
        }
    return int32_t(greatest);
}

namespace {

// The centre of cell i on the picture, in pixels (a pixel's own position is its centre): at (i + 0.5)
// pitches along the axis from the strip's outer edge (half a pixel beyond its end pixel), then moved to
// the middle of the strip's ink across the axis when the strip image has ink on both sides. Kept in
// fractions: a pixel lost to truncation is a tenth of a reading disc.
struct CellCentre {
    double x, y;
};

CellCentre cellCentre(const AcrImage& stripImage, AcrPoint start, double ux, double uy, double pitch, int32_t i) {
    const double m = (i + 0.5) * pitch - 0.5;
    const CellCentre along{start.x + ux * m, start.y + uy * m};
    const AcrPoint c{int32_t(std::lround(along.x)), int32_t(std::lround(along.y))};
    if (!px::inside(stripImage, c.x, c.y)) return along;
    const AcrPoint e1 = lastBright(stripImage, c, -uy, ux), e2 = lastBright(stripImage, c, uy, -ux);
    if (same(e1, c) || same(e2, c)) return along;
    // The middle across, kept where it lies along the axis.
    const double across = ((e1.x + e2.x) / 2.0 - along.x) * -uy + ((e1.y + e2.y) / 2.0 - along.y) * ux;
    return {along.x - uy * across, along.y + ux * across};
}

} // namespace

int32_t readAcrString(const AcrImage* stripImage, const AcrImage* gray, AcrPoint origin, AcrString* strip,
                      double inkScale, AcrCellReadings* readings) {
    if (readings) readings->count = 0;
    if (!px::gray(stripImage) || !px::gray(gray) || !strip || strip->cellCount <= 0 || strip->cellCount > 16) return 0;
    const AcrPoint start{strip->localStartX, strip->localStartY}, end{strip->localEndX, strip->localEndY};
    const double d = gap(start, end);
    if (!(d > 0.0)) return 0;
    // The strip reaches from the outer edge of its start pixel to that of its end pixel.
    const double pitch = (d + 1.0) / strip->cellCount;
    const double ux = (double(end.x) - start.x) / d, uy = (double(end.y) - start.y) / d;
    AcrCellReadings cells;
    cells.count = strip->cellCount;
    for (int32_t i = 0; i < strip->cellCount; ++i) {
        const CellCentre c = cellCentre(*stripImage, start, ux, uy, pitch, i);
        cells.darkness[i] = acrCellDarkness(*gray, {origin.x + c.x, origin.y + c.y, pitch / 3, ux, uy}, &cells.texture[i]);
        if (cells.darkness[i] < 0) return 0;
    }
    strip->marks = judgeAcrReadings(cells, strip->cellCount == 10, inkScale, 0);
    if (readings) *readings = cells;
    return 1;
}

int32_t getAcrString(AcrImages* images, int32_t x, int32_t y, const AcrCorners* corners,
                     const AcrLocations* locations, AcrString* strip, double inkScale,
                     AcrCellReadings* readings) {
    if (readings) readings->count = 0;
    if (!isAcrImages(images) || !corners || !locations || !strip) return 0;
    AcrImage& detection = *images->detection;
    PointsPtr points(createAcrPoints(1), deleteAcrPoints);
    if (!points || clearNearPoints(&detection, x, y, points.get()) == 0) return 0;
    const int64_t l = locations->lineLength, b = locations->blockLength;
    if (points->count < (b / 4) * (b / 4) || points->count > l * (l / 8)) return 0;
    const StripFrame f = frameOf(*points, detection);
    ImagePtr stripImage(createAcrImage(8, f.right - f.left + 1, f.bottom - f.top + 1, nullptr), deleteAcrImage);
    if (!stripImage) return 0;
    for (int32_t i = 0; i < points->count; ++i)
        px::at(*stripImage, points->points[size_t(i)].x - f.left, points->points[size_t(i)].y - f.top) = 255;
    px::at(*stripImage, 0, 0) = 0;
    AcrPoint p1, p2;
    if (getAcrStringSePoints(stripImage.get(), &p1, &p2) == 0) return 0;
    const int32_t kind = kindOf(gap(p1, p2), *locations);
    if (!kind) return 0;
    if (swapEnds(kind, {p1.x + f.left, p1.y + f.top}, {p2.x + f.left, p2.y + f.top}, *corners, *locations))
        std::swap(p1, p2);
    *strip = AcrString{p1.x, p1.y, p2.x, p2.y, p1.x + f.left, p1.y + f.top,
                       f.left + 2, f.bottom + 2, f.right + 2, f.top + 2, kind, 0};
    if (!evenStrip(kind, p1, p2, *corners, *locations)) {
        strip->marks = kAcrUnreadable;
        return kind;
    }
    return readAcrString(stripImage.get(), images->gray, {f.left, f.top}, strip, inkScale, readings) ? kind : 0;
}

int32_t sortAcrStrings(AcrStrings* numberStrips, AcrStrings* answerStrips, const AcrCorners* corners,
                       const AcrLocations* locations) {
    if (!numberStrips || !answerStrips || !corners || !locations) return 0;
    if (numberStrips->count > kAcrStringTable || answerStrips->count > kAcrStringTable) return 0;
    auto& numbers = numberStrips->strings;
    const AcrPoint lineStart = locations->lineStart;
    auto far = [&](const AcrString& s) { return gap({s.startX, s.startY}, lineStart); };
    for (int32_t i = 0; i < numberStrips->count; ++i)
        for (int32_t j = i + 1; j < numberStrips->count; ++j)
            if (far(numbers[size_t(j)]) > far(numbers[size_t(i)])) std::swap(numbers[size_t(i)], numbers[size_t(j)]);
    const bool standard = locations->sideMarkCount == 0;
    if (standard && numberStrips->count != 10) return 0;
    const int32_t n = answerStrips->count, per = n / 5;
    if ((standard && n != 100) || 5 * per != n) return 0;
    std::vector<AcrString> ordered;
    if (n >= 5) {
        std::vector<bool> available(size_t(n), true);
        const double limit = gap(centreOf(corners->corner[0]), centreOf(corners->corner[2]));
        for (int b = 0; b < 5; ++b) {
            std::vector<int32_t> taken;
            chainBlock(*answerStrips, available, locations->blockStarts[b], per, limit, taken);
            for (auto k = taken.rbegin(); k != taken.rend(); ++k) ordered.push_back(answerStrips->strings[size_t(*k)]);
        }
    }
    answerStrips->strings = std::move(ordered);
    answerStrips->count = int32_t(answerStrips->strings.size());
    return 1;
}

int32_t getAcrStrings(AcrImages* images, const AcrCorners* corners, const AcrLocations* locations,
                      AcrStrings* numberStrips, AcrStrings* answerStrips) {
    if (!isAcrImages(images) || !corners || !locations || !numberStrips || !answerStrips) return 0;
    *numberStrips = AcrStrings{};
    *answerStrips = AcrStrings{};
    const AcrImage& detection = *images->detection;
    const AcrPoint c[4] = {centreOf(corners->corner[0]), centreOf(corners->corner[1]), centreOf(corners->corner[2]),
                           centreOf(corners->corner[3])};
    const int32_t lenA = int32_t(std::min(gap(c[0], c[2]), 2147483647.0));
    const int32_t lenB = int32_t(std::min(gap(c[1], c[3]), 2147483647.0));
    bool ok = lenA > 0 && lenB > 0;
    const double inkScale = acrInkScale(*images->gray, corners->corner, 4);
    std::vector<AcrCellReadings> numberCells, answerCells; // beside the strips of each list
    for (int32_t i = 0; ok && i < lenA; ++i) {
        const AcrPoint a = sidePosition(c[2], c[0], lenA, i);
        const AcrPoint b = sidePosition(c[3], c[1], lenB, std::min(int32_t(i / (double(lenA) / lenB)), lenB - 1));
        const double length = gap(a, b);
        const double ux = (double(b.x) - a.x) / length, uy = (double(b.y) - a.y) / length;
        for (int32_t k = 0; ok && k < int32_t(std::min(length, 2147483647.0)); ++k) {
            const AcrPoint p{px::step(a.x, ux * k), px::step(a.y, uy * k)};
            if (!px::darkAt(detection, p.x, p.y)) continue;
            AcrString strip;
            AcrCellReadings cells;
            const int32_t kind = getAcrString(images, p.x, p.y, corners, locations, &strip, inkScale, &cells);
            // A strip that cannot be told is kept, marked kAcrUnreadable, so the reading can name it.
            if (kind == 10) ok = append(*numberStrips, strip) && keep(numberCells, cells);
            else if (kind == 4) ok = append(*answerStrips, strip) && keep(answerCells, cells);
        }
    }
    if (ok) judgeAgain(*numberStrips, *answerStrips, numberCells, answerCells, inkScale);
    if (ok && sortAcrStrings(numberStrips, answerStrips, corners, locations)) return 1;
    *numberStrips = AcrStrings{};
    *answerStrips = AcrStrings{};
    return 0;
}

} // namespace acr
