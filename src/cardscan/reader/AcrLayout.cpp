/*
 * Works out the card's geometry on the binary detection image. Walks between two points collect
 * the dark segments in between; their number tells the four corner marks apart, and further walks
 * measure the line, the blocks and the side marks. The image is working state changed in place:
 * getCorners gives rejected marks their ink back, and getLocations paints over what it has
 * measured, so the corners have to be told first.
 */
#include "cardscan/reader/AcrLayout.h"

#include "cardscan/reader/AcrPixels.h"

#include <algorithm>
#include <memory>
#include <new>

namespace acr {
namespace {

constexpr size_t kGrowth = 1024;

using LinesPtr = std::unique_ptr<AcrLines, void (*)(AcrLines*)>;
using CornerListPtr = std::unique_ptr<AcrCornerList, void (*)(AcrCornerList*)>;

// Appends p to a list that doubles (from kGrowth entries) when full; false when memory runs out.
bool push(std::vector<AcrPoint>& list, size_t& count, AcrPoint p) {
    // A failed resize throws; caught here, it leaves the count and the entries so far as they
    // were.
    try {
        if (count == list.size()) list.resize(std::max(2 * list.size(), kGrowth));
    } catch (const std::exception&) {
        return false;
    }
    list[count++] = p;
    return true;
}

int32_t boxWidth(const AcrCorner& c) { return c.right - c.left; }

// Gives back the ink of a mark that is not a corner: every pixel of its box below 200 becomes 0.
void inkBack(AcrImage& image, const AcrCorner& c) {
    // The box includes its right and bottom edges and is clipped to the image. The limit of 200
    // also takes in the 150 that clearNearPoints paints.
    for (int32_t y = std::max(c.top, 0); y <= std::min(c.bottom, image.height - 1); ++y)
        for (int32_t x = std::max(c.left, 0); x <= std::min(c.right, image.width - 1); ++x)
            if (px::at(image, x, y) < 200) px::at(image, x, y) = 0;
}

// Walks without erasing, so the same ink can be counted again for another pair. A failed walk
// gives -1, which matches neither role.
int32_t segmentsBetween(AcrImage& image, const AcrCorner& a, const AcrCorner& b) {
    AcrLines* lines = getLines(&image, {a.x, a.y}, {b.x, b.y}, 0);
    const int32_t count = lines ? lines->count : -1;
    deleteAcrLines(lines);
    return count;
}

// The roles when `k` has exactly one line partner (1 segment) and one block partner (5 segments).
bool assignRoles(AcrImage& image, const AcrCornerList& list, int32_t k, AcrCorners& roles) {
    int32_t line = -1, block = -1, other = -1, lines = 0, blocks = 0;
    for (int32_t l = 0; l < 4; ++l) {
        if (l == k) continue;
        const int32_t segments = segmentsBetween(image, list.corners[size_t(k)], list.corners[size_t(l)]);
        if (segments == 1) line = l, ++lines;
        else if (segments == 5) block = l, ++blocks;
        else other = l;
    }
    // Three partners with exactly one line and one block leave exactly one for `other`, so its
    // index is valid here. Counts such as 0, 3 or -1 end up there.
    if (lines != 1 || blocks != 1) return false;
    roles.corner[3] = list.corners[size_t(k)];
    roles.corner[1] = list.corners[size_t(line)];
    roles.corner[2] = list.corners[size_t(block)];
    roles.corner[0] = list.corners[size_t(other)];
    return true;
}

} // namespace

// The count starts at the full capacity, with default entries; getLines sets it back to 0 before
// filling the list.
AcrLines* createAcrLines(int32_t capacity) {
    if (capacity <= 0) return nullptr;
    AcrLines* lines = new (std::nothrow) AcrLines;
    if (!lines) return nullptr;
    try {
        lines->lines.resize(size_t(capacity));
    } catch (const std::exception&) {
        delete lines;
        return nullptr;
    }
    lines->count = capacity;
    return lines;
}

void deleteAcrLines(AcrLines* lines) { delete lines; }
void deleteAcrCorners(AcrCorners* corners) { delete corners; }

// Goes along the path in steps of one pixel's length and records each dark run from its first
// inked point to the first point after it that is not. A run still open when the walk ends is
// dropped. Null means an unusable image or no memory; a path without segments gives an empty list.
AcrLines* getLines(AcrImage* image, AcrPoint from, AcrPoint to, int32_t erase) {
    if (!px::gray(image)) return nullptr;
    AcrLines* lines = createAcrLines(std::max(image->width, image->height));
    if (!lines) return nullptr;
    lines->count = 0;
    const double length = px::distance(from.x, from.y, to.x, to.y);
    const int32_t n = length > 2147483647.0 ? INT32_MAX : int32_t(length);
    // Must come before the division: two equal points have length 0.
    if (n <= 0) return lines;
    const double ux = (double(to.x) - from.x) / length, uy = (double(to.y) - from.y) / length;
    // The tolerance grows with the picture: a longer side of 1280 gives r = 1 and needs 4 dark
    // pixels of 9, one of 2000 gives r = 2 and needs 9 of 25.
    const int32_t r = std::max(int32_t(std::max(image->width, image->height) * 0.0011), 1);
    const int32_t needed = (r + 1) * (r + 1);
    bool open = false;
    AcrPoint start;
    for (int32_t i = 0; i < n; ++i) {
        const AcrPoint p{px::step(from.x, ux * i), px::step(from.y, uy * i)};
        if (p.x < r || p.x >= image->width - r || p.y < r || p.y >= image->height - r) break;
        const bool inked = px::darkAround(*image, p.x, p.y, r) >= needed;
        if (!open) {
            open = inked;
            // Moves along with the walk over paper, so it holds the first inked point once a run
            // opens.
            start = p;
            continue;
        }
        if (inked) continue;
        open = false;
        const int32_t len = int32_t(px::distance(start.x, start.y, p.x, p.y));
        // Short runs are ignored: on a path of 500 steps a run of 50 is dropped and one of 51 is
        // kept.
        if (len <= n / 10 || size_t(lines->count) >= lines->lines.size()) continue;
        AcrLine& line = lines->lines[size_t(lines->count++)];
        line = AcrLine{start.x, start.y, p.x, p.y, 0.0, 0.0, len};
        if (erase) clearNearPoints(image, start.x + (p.x - start.x) / 2, start.y + (p.y - start.y) / 2, nullptr);
    }
    return lines;
}

// Flood fill over the eight neighbours, starting at (x, y) whether or not that pixel is dark.
// Without `points` it returns 1 when done. Running out of memory gives 0 and leaves the pixels
// painted so far as they are.
int32_t clearNearPoints(AcrImage* image, int32_t x, int32_t y, AcrPoints* points) {
    if (!px::gray(image) || !px::inside(*image, x, y)) return 0;
    std::vector<AcrPoint> queue, found;
    size_t queued = 0, listed = 0;
    if (!push(queue, queued, {x, y})) return 0;
    for (size_t head = 0; head < queued; ++head) {
        const AcrPoint q = queue[head];
        // Nothing spreads from column 0, which keeps xx from going below 0.
        if (q.x < 1 || q.x > image->width) continue;
        for (int32_t yy = q.y - 1; yy <= q.y + 1; ++yy) {
            if (yy < 0 || yy >= image->height) continue;
            for (int32_t xx = q.x - 1; xx <= q.x + 1 && xx < image->width; ++xx) {
                uint8_t& v = px::at(*image, xx, yy);
                if (!px::dark(v)) continue;
                // 150 no longer counts as dark, so a painted pixel is not queued again and the
                // flood ends.
                v = 150;
                if (!push(queue, queued, {xx, yy}) || (points && !push(found, listed, q))) return 0;
            }
        }
    }
    if (!points) return 1;
    if (listed > size_t(INT32_MAX)) return 0;
    found.resize(listed);
    points->points = std::move(found);
    points->count = int32_t(listed);
    return points->count;
}

AcrCorners* getCorners(AcrImage* image, int32_t* marks) {
    CornerListPtr list(getCornerArray(image), deleteAcrCornerList);
    if (marks) *marks = list ? list->count : 0;
    if (!list || list->count < 4) return nullptr;
    auto& c = list->corners;
    // Sorts by falling box width, so that c[0] is the widest mark and the others are compared with
    // it.
    for (int32_t i = 0; i + 1 < list->count; ++i)
        for (int32_t j = i; j < list->count; ++j)
            if (boxWidth(c[size_t(i)]) < boxWidth(c[size_t(j)])) std::swap(c[size_t(i)], c[size_t(j)]);
    int32_t alike = 0;
    for (int32_t i = 1; i < list->count; ++i) alike += likeCorner(&c[0], &c[size_t(i)]);
    if (alike != 3) return nullptr;
    // Has to precede the role test, which counts the blocks by their ink.
    for (int32_t i = 4; i < list->count; ++i) inkBack(*image, c[size_t(i)]);
    AcrCorners roles, found;
    int32_t assignments = 0;
    for (int32_t k = 0; k < 4; ++k)
        if (assignRoles(*image, *list, k, found)) roles = found, ++assignments;
    // Exactly one mark may qualify as corner 3; none or several leave the card's orientation open.
    if (assignments != 1) return nullptr;
    return new (std::nothrow) AcrCorners(roles);
}

// Erases the segments it finds even when it then returns 0; `locations` is written only after all
// three counts fit.
int32_t getLocations(AcrImage* image, const AcrCorners* corners, AcrLocations* locations) {
    if (!px::gray(image) || !corners || !locations) return 0;
    auto centre = [&](int k) { return AcrPoint{corners->corner[k].x, corners->corner[k].y}; };
    LinesPtr blocks(getLines(image, centre(2), centre(3), 1), deleteAcrLines);
    LinesPtr line(getLines(image, centre(1), centre(3), 1), deleteAcrLines);
    LinesPtr side(getLines(image, centre(0), centre(2), 1), deleteAcrLines);
    if (!blocks || !line || !side) return 0;
    if (blocks->count != 5 || line->count != 1 || (side->count != 0 && side->count < 6)) return 0;
    locations->sideMarkCount = side->count;
    locations->lineLength = line->lines[0].length;
    locations->lineStart = {line->lines[0].x1, line->lines[0].y1};
    int64_t sum = 0;
    for (int i = 0; i < 5; ++i) {
        locations->blockStarts[i] = {blocks->lines[size_t(i)].x1, blocks->lines[size_t(i)].y1};
        sum += blocks->lines[size_t(i)].length;
    }
    // The mean is cut to whole pixels: lengths 20, 21, 21, 22 and 20 add up to 104 and give 20.
    locations->blockLength = int32_t(sum / 5);
    return 1;
}

} // namespace acr
