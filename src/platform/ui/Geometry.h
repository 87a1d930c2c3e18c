/*
 * Plain value types for layout and hit testing, with rectangles kept as an origin and a size, and
 * edges computed from them. Nothing is clamped or normalised, so sizes may become negative, and
 * equality compares doubles exactly.
 */
#pragma once

#include <algorithm>

namespace ui {

// Points, sizes, rectangles and insets in points, as value types.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    Point center() const { return {midX(), midY()}; }
    // A negative size counts as empty too, as insetBy() can produce one.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // The right and bottom edges are outside, so of two rectangles side by side only one contains
    // a point on their shared edge. An empty rectangle contains no point.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    // Positive insets shrink and negative ones grow. Insets of 30 left and right turn a width of
    // 50 into -10.
    Rect insetBy(const EdgeInsets& in) const
    {
        return {origin.x + in.left, origin.y + in.top, size.width - in.left - in.right,
                size.height - in.top - in.bottom};
    }
    Rect intersection(const Rect& o) const
    {
        const double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        const double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        // Rectangles that merely touch do not intersect; the result is then the zero rectangle at
        // the origin, not at the place of contact.
        if (x1 <= x0 || y1 <= y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    bool operator==(const Rect&) const = default;
};

// Linear blend of two values, for animations: t = 0 gives a, t = 1 gives b.
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }
// Blends origin and size separately: x 0 and width 10 towards x 20 and width 30 give x 10 and
// width 20 at t = 0.5. A t outside 0..1 overshoots.
inline Rect lerp(const Rect& a, const Rect& b, double t)
{
    return {lerp(a.minX(), b.minX(), t), lerp(a.minY(), b.minY(), t), lerp(a.width(), b.width(), t),
            lerp(a.height(), b.height(), t)};
}

} // namespace ui
