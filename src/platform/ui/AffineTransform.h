#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// A 2-D affine transform [a b; c d] + (tx, ty), applied about a view's centre.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform rotation(double radians);

    bool isIdentity() const { return *this == AffineTransform{}; }
    AffineTransform concat(const AffineTransform& then) const;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    AffineTransform inverted() const;
    static AffineTransform lerp(const AffineTransform& from, const AffineTransform& to, double t);
    bool operator==(const AffineTransform&) const = default;
};

} // namespace ui
