#include "cardscan/reader/AcrFrame.h"

#include "cardscan/reader/AcrPixels.h"

#include <algorithm>
#include <new>

namespace acr {

const double GAUGING_ERROR_RATE = 0.3;

namespace {

constexpr double kCornerThird = 0.3333333432674408;
constexpr double kThird = 0.3333333333333333;
constexpr double kSixth = 0.16666666666666666;
constexpr double kRingInk = 0.6982057777777778;
// Pixels a ring's hole may lose to the mean filter and the cut beyond the relative tolerance: a small
// ring (a card seen from further off, on a desk) has a hole of 9 pixels that the cut leaves at 6.
constexpr double kClosedHole = 2.0;

struct Walk {
    AcrPoint boundary[3]; // first position not inked, first inked after it, first not inked after that
};

// The coordinate a run scan reports for a position: 0 counts as "not found".
int32_t axisCoordinate(AcrPoint p, double ux, double uy) { return std::fabs(ux) >= std::fabs(uy) ? p.x : p.y; }

// Walks from `from` in direction (ux, uy) for width positions, looking for gap and end mark.
bool walkToEndMark(const AcrImage& image, AcrPoint from, double ux, double uy, Walk& walk) {
    int found = 0;
    for (int32_t i = 0; i < image.width; ++i) {
        const AcrPoint p{px::step(from.x, ux * i), px::step(from.y, uy * i)};
        if (!px::inside(image, p.x, p.y)) return false;
        const bool inked = px::darkAround(image, p.x, p.y, 1) > 0;
        if (inked == (found == 1) && axisCoordinate(p, ux, uy) != 0) walk.boundary[found++] = p;
        if (found == 3) return true;
    }
    return false;
}

double pointDistance(AcrPoint a, AcrPoint b) { return px::distance(a.x, a.y, b.x, b.y); }

// Gap g and mark k are about equally long.
bool balanced(double g, double k, double h) {
    const double sum = g + k;
    if (!(sum > 0.0)) return false;
    return std::fabs(g / sum - 0.5) <= h && std::fabs(k / sum - 0.5) <= h;
}

// Each of the three lengths exceeds 5 and is about a third of their sum.
bool equalThirds(int32_t a, int32_t b, int32_t c) {
    if (a <= 5 || b <= 5 || c <= 5) return false;
    const double sum = double(a) + b + c;
    const double tolerance = GAUGING_ERROR_RATE / 3.0 * sum + kClosedHole;
    for (int32_t v : {a, b, c})
        if (!(std::fabs(v - sum * kThird) < tolerance)) return false;
    return true;
}

// Coordinate of the first dark (or bright) pixel from (x, y) stepping by (dx, dy); 0 when none or at 0.
int32_t firstAlong(const AcrImage& image, int32_t x, int32_t y, int32_t dx, int32_t dy, bool wantDark) {
    for (; px::inside(image, x, y); x += dx, y += dy) {
        const uint8_t v = px::at(image, x, y);
        if (wantDark ? px::dark(v) : px::bright(v)) return dx != 0 ? x : y;
    }
    return 0;
}

int32_t darkInColumn(const AcrImage& image, int32_t x, int32_t top, int32_t bottom) {
    int32_t count = 0;
    for (int32_t y = top; y <= bottom; ++y) count += px::darkAt(image, x, y);
    return count;
}

int32_t darkInRow(const AcrImage& image, int32_t y, int32_t left, int32_t right) {
    int32_t count = 0;
    for (int32_t x = left; x <= right; ++x) count += px::darkAt(image, x, y);
    return count;
}

bool near(int32_t count, double expected) {
    return std::fabs(double(count) - expected) <= expected * GAUGING_ERROR_RATE;
}

// Dark pixels of the box are about the share a ring of hole one third of its diameter inks.
bool ringInk(const AcrImage& image, const AcrCorner& box) {
    const int32_t bw = box.right - box.left, bh = box.bottom - box.top;
    int32_t count = 0;
    for (int32_t y = box.top; y <= box.bottom; ++y) count += darkInRow(image, y, box.left, box.right);
    const int32_t e = int32_t(double(bw) * bh * kRingInk);
    return e >= 1 && near(count, e);
}

// The left and right bands cross two thirds of the box height, the lower band two thirds of its width
// (the sixths are whole pixels, the two thirds are not: a small ring's 29 pixels give a sixth of 4 but
// bands of 19).
bool ringProfile(const AcrImage& image, const AcrCorner& box) {
    const int32_t bw = box.right - box.left, bh = box.bottom - box.top;
    const int32_t n = bh / 6, p = bw / 6;
    const double tall = 4 * bh / 6.0, wide = 4 * bw / 6.0;
    return near(darkInColumn(image, box.left + p, box.top + n, box.bottom - n), tall) &&
           near(darkInColumn(image, box.left + 5 * p, box.top + n, box.bottom - n), tall) &&
           near(darkInRow(image, box.top + 5 * n, box.left + p, box.right - p), wide);
}

// Little ink a tenth of the box's size outside each of its sides.
bool quietMargin(const AcrImage& image, const AcrCorner& box) {
    const int32_t bw = box.right - box.left, bh = box.bottom - box.top;
    const int32_t pq = bw < 10 ? 1 : bw / 10, qq = bh < 10 ? 1 : bh / 10;
    auto column = [&](int32_t x) { return std::clamp(x, 0, image.width - 1); };
    auto row = [&](int32_t y) { return std::clamp(y, 0, image.height - 1); };
    return darkInColumn(image, column(box.left - pq), box.top, box.bottom) <= 2 * qq &&
           darkInColumn(image, column(box.right + pq), box.top, box.bottom) <= 2 * qq &&
           darkInRow(image, row(box.bottom + qq), box.left, box.right) <= 2 * pq &&
           darkInRow(image, row(box.top - qq), box.left, box.right) <= 2 * pq;
}

void markCorner(AcrImage& image, const AcrCorner& box) {
    for (int32_t y = box.top; y <= box.bottom; ++y)
        for (int32_t x = box.left; x <= box.right; ++x) {
            uint8_t& v = px::at(image, x, y);
            v = v <= 128 ? 150 : 200;
        }
    for (int32_t y = box.y - 2; y <= box.y + 1; ++y)
        for (int32_t x = box.x - 2; x <= box.x + 1; ++x)
            if (px::inside(image, x, y)) px::at(image, x, y) = 130;
}

void resetLine(AcrLine& line) {
    line = AcrLine{};
    line.x1 = line.y1 = line.x2 = line.y2 = -1;
}

// Step 2 of the frame test: B lies on the straight path from A to C within the tolerance.
bool onOneLine(double dAC, double dAB, double dBC) {
    return std::fabs(dAC - dAB - dBC) <= dAC * 0.0666666 * GAUGING_ERROR_RATE && dAC > 0.0;
}

// The rest of the frame test, which depends on A and C only: ink all the way, then gap and end
// mark beyond each end. Fills the line; its length, or 0.
int32_t frameBetween(const AcrImage& image, AcrPoint a, AcrPoint c, double dAC, AcrLine& line) {
    const double ux = (double(c.x) - a.x) / dAC, uy = (double(c.y) - a.y) / dAC;
    if (!(dAC < double(INT32_MAX))) return 0;  // longer than any picture: cannot be ink all the way
    const int32_t n = int32_t(dAC);
    for (int32_t i = 0; i <= n; ++i) {
        const int32_t x = px::step(a.x, ux * i), y = px::step(a.y, uy * i);
        if (!px::inside(image, x, y) || px::darkAround(image, x, y, 1) == 0) return 0;
    }
    Walk back, forth;
    if (!walkToEndMark(image, a, -ux, -uy, back) || !walkToEndMark(image, c, ux, uy, forth)) return 0;
    const double gB = pointDistance(back.boundary[0], back.boundary[1]);
    const double kB = pointDistance(back.boundary[1], back.boundary[2]);
    const double gF = pointDistance(forth.boundary[0], forth.boundary[1]);
    const double kF = pointDistance(forth.boundary[1], forth.boundary[2]);
    const double h = GAUGING_ERROR_RATE / 2.0;
    if (!balanced(gB, kB, h) || !balanced(gF, kF, h) || !balanced(gB, kF, h)) return 0;
    const AcrPoint start = back.boundary[2], end = forth.boundary[2];
    line.x1 = start.x;
    line.y1 = start.y;
    line.x2 = end.x;
    line.y2 = end.y;
    line.dirX = ux;
    line.dirY = uy;
    line.length = int32_t(pointDistance(start, end));
    return line.length < image.width / 3 ? 0 : line.length;
}

// Distances between every point of list p and every point of list q, row by row.
std::vector<double> distances(const AcrPoints& p, const AcrPoints& q) {
    std::vector<double> d(size_t(p.count) * size_t(q.count));
    for (int32_t i = 0; i < p.count; ++i)
        for (int32_t j = 0; j < q.count; ++j)
            d[size_t(i) * size_t(q.count) + size_t(j)] = pointDistance(p.points[size_t(i)], q.points[size_t(j)]);
    return d;
}

// Tries every triple (a, b, c) in nested order, as isHorizon would, with the distances computed once
// and the part of the test that depends on A and C only tried once per pair.
bool firstFrame(const AcrImage& image, AcrPoints* const lists[3], AcrLine& line) {
    const AcrPoints &la = *lists[0], &lb = *lists[1], &lc = *lists[2];
    const std::vector<double> ab = distances(la, lb), bc = distances(lb, lc), ac = distances(la, lc);
    std::vector<bool> tried(ac.size(), false);
    const size_t nb = size_t(lb.count), nc = size_t(lc.count);
    for (size_t a = 0; a < size_t(la.count); ++a)
        for (size_t b = 0; b < nb; ++b)
            for (size_t c = 0; c < nc; ++c) {
                const double dAC = ac[a * nc + c];
                if (tried[a * nc + c] || !onOneLine(dAC, ab[a * nb + b], bc[b * nc + c])) continue;
                tried[a * nc + c] = true;
                resetLine(line);
                if (frameBetween(image, la.points[a], lc.points[c], dAC, line)) return true;
            }
    return false;
}

bool probeTriples(const AcrImage& image, bool columns, AcrPoints* lists[3], AcrLine& line) {
    const int32_t step = (columns ? image.width : image.height) / 12;
    for (int32_t t = 2; t <= 10; ++t) {
        bool scanned = true;
        for (int32_t k = 0; k < 3 && scanned; ++k)
            scanned = getLinePoints(&image, columns ? 0 : 1, (t - 1 + k) * step, lists[k]) != 0;
        if (!scanned) continue;
        if (firstFrame(image, lists, line)) return true;
    }
    return false;
}

} // namespace

AcrPoints* createAcrPoints(int32_t capacity) {
    if (capacity <= 0) return nullptr;
    AcrPoints* points = new (std::nothrow) AcrPoints;
    if (!points) return nullptr;
    try {
        points->points.resize(size_t(capacity));
    } catch (const std::exception&) {
        delete points;
        return nullptr;
    }
    return points;
}

void deleteAcrPoints(AcrPoints* points) { delete points; }
void deleteAcrLine(AcrLine* line) { delete line; }
void deleteAcrCornerList(AcrCornerList* list) { delete list; }

int32_t getLinePoints(const AcrImage* image, int32_t horizontal, int32_t position, AcrPoints* points) {
    if (!px::gray(image) || !points || points->points.empty() || position < 0) return 0;
    points->count = 0;
    if (position >= (horizontal ? image->height : image->width)) return 0;
    const int32_t length = horizontal ? image->width : image->height;
    const int32_t limit = image->width / 4;
    bool open = false;
    int32_t start = 0;
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t v = horizontal ? px::at(*image, i, position) : px::at(*image, position, i);
        if (!open) {
            open = px::dark(v);
            start = i;
            continue;
        }
        if (!px::bright(v)) continue;
        open = false;
        const int32_t end = i - 1;
        if (end - start < 2) continue;
        if (points->count >= limit || size_t(points->count) >= points->points.size()) return 0;
        const int32_t middle = start + (end - start) / 2;
        points->points[size_t(points->count++)] = horizontal ? AcrPoint{middle, position} : AcrPoint{position, middle};
    }
    return points->count;
}

int32_t isHorizon(const AcrImage* image, AcrPoint a, AcrPoint b, AcrPoint c, AcrLine* line) {
    if (!px::gray(image) || !line) return 0;
    resetLine(*line);
    const double dAC = pointDistance(a, c);
    if (!onOneLine(dAC, pointDistance(a, b), pointDistance(b, c))) return 0;
    return frameBetween(*image, a, c, dAC, *line);
}

AcrLine* getHorizon(const AcrImage* image) {
    if (!px::gray(image)) return nullptr;
    const int32_t capacity = std::max(image->width, image->height);
    AcrPoints* lists[3] = {createAcrPoints(capacity), createAcrPoints(capacity), createAcrPoints(capacity)};
    AcrLine* result = nullptr;
    AcrLine line;
    try {
        if (lists[0] && lists[1] && lists[2] &&
            (probeTriples(*image, true, lists, line) || probeTriples(*image, false, lists, line)))
            result = new (std::nothrow) AcrLine(line);
    } catch (const std::exception&) {
        result = nullptr; // the distance tables did not fit in memory
    }
    for (AcrPoints* list : lists) deleteAcrPoints(list);
    return result;
}

AcrCornerList* getCornerArray(AcrImage* image) {
    if (!px::gray(image)) return nullptr;
    AcrCornerList* list = new (std::nothrow) AcrCornerList;
    if (!list) return nullptr;
    try {
        list->corners.resize(size_t(image->width));
    } catch (const std::exception&) {
        delete list;
        return nullptr;
    }
    for (int32_t y = 0; y < image->height; ++y) {
        // Each row from its second pixel: the next dark pixel, then the next bright one, four times.
        int32_t s[4] = {0, 0, 0, 0};
        const uint8_t* row = &px::at(*image, 0, y);
        for (int32_t x = 1; x < image->width; ++x) {
            const int k = !s[0] ? 0 : !s[1] ? 1 : !s[2] ? 2 : 3;
            if (k % 2 == 0)
                while (x < image->width && !px::dark(row[x])) ++x;
            else
                while (x < image->width && !px::bright(row[x])) ++x;
            if (x == image->width) break;
            s[k] = x;
            if (!s[3]) continue;
            const int32_t w1 = s[1] - s[0], g = s[2] - s[1], w2 = s[3] - s[2];
            const double sum = double(w1) + g + w2;
            bool pattern = w1 > 5 && g > 5 && w2 > 5;
            for (int32_t v3 : {w1, g, w2})
                pattern = pattern && std::fabs(v3 - sum * kCornerThird) < GAUGING_ERROR_RATE * kCornerThird * sum + kClosedHole;
            if (pattern && isCorner(image, s[1] + (s[2] - s[1]) / 2, y, &list->corners[size_t(list->count)]) &&
                list->count < image->width - 1)
                ++list->count;
            s[0] = s[2];
            s[1] = s[3];
            s[2] = s[3] = 0;
        }
    }
    return list;
}

int32_t isCorner(AcrImage* image, int32_t x, int32_t y, AcrCorner* corner) {
    if (!px::gray(image) || !corner || !px::inside(*image, x, y)) return 0;
    const int32_t d1 = firstAlong(*image, x, y, 0, 1, true);
    const int32_t d2 = d1 ? firstAlong(*image, x, d1, 0, 1, false) : 0;
    const int32_t u1 = firstAlong(*image, x, y, 0, -1, true);
    const int32_t u2 = u1 ? firstAlong(*image, x, u1, 0, -1, false) : 0;
    if (!d1 || !d2 || !u1 || !u2) return 0;
    const int32_t a = u1 - u2, b = d1 - u1, c = d2 - d1;
    if (!equalThirds(a, b, c)) return 0;
    const int32_t cy = u1 + (d1 - u1) / 2;
    if (cy < 0) return 0;
    const int32_t l1 = firstAlong(*image, x, cy, -1, 0, true);
    const int32_t l2 = l1 ? firstAlong(*image, l1, cy, -1, 0, false) : 0;
    const int32_t r1 = firstAlong(*image, x, cy, 1, 0, true);
    const int32_t r2 = r1 ? firstAlong(*image, r1, cy, 1, 0, false) : 0;
    if (!l1 || !l2 || !r1 || !r2) return 0;
    const int32_t a2 = l1 - l2, b2 = r1 - l1, c2 = r2 - r1;
    if (!equalThirds(a2, b2, c2)) return 0;
    const int32_t cx = l1 + (r1 - l1) / 2;
    if (cx < 0) return 0;
    corner->x = cx;
    corner->y = cy;
    const double s = double(a) + b + c + a2 + b2 + c2;
    for (int32_t v : {a, b, c, a2, b2, c2})
        if (!(std::fabs(v - s * kSixth) <= GAUGING_ERROR_RATE / 6.0 * s + kClosedHole)) return 0;
    AcrCorner box = *corner;
    box.left = l2;
    box.right = r2;
    box.top = u2;
    box.bottom = d2;
    if (!ringInk(*image, box) || !ringProfile(*image, box) || !quietMargin(*image, box)) return 0;
    *corner = box;
    const int32_t bw = std::abs(box.right - box.left), bh = std::abs(box.bottom - box.top);
    if (double(std::abs(bw - bh)) / double(bw + bh) > 0.25) return 0;
    markCorner(*image, box);
    return 1;
}

int32_t likeCorner(const AcrCorner* a, const AcrCorner* b) {
    if (!a || !b) return 0;
    const double areaA = (double(a->bottom) - a->top) * (double(a->right) - a->left);
    const double areaB = (double(b->bottom) - b->top) * (double(b->right) - b->left);
    const double areas = areaA + areaB;
    if (areas == 0.0 || std::fabs(areaA / areas - areaB / areas) > GAUGING_ERROR_RATE) return 0;
    auto alike = [](double p, double q) {
        const double sum = p + q;
        return sum != 0.0 && !(p / sum - 0.5 > GAUGING_ERROR_RATE / 2) && !(q / sum - 0.5 > GAUGING_ERROR_RATE / 2);
    };
    return alike(double(a->right) - a->left, double(b->right) - b->left) &&
                   alike(double(a->bottom) - a->top, double(b->bottom) - b->top)
               ? 1
               : 0;
}

} // namespace acr
