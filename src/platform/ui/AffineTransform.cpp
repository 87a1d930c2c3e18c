/*
 * Does matrix arithmetic for points taken as row vectors.
 */
#include "platform/ui/AffineTransform.h"

#include <cmath>

namespace ui {

AffineTransform AffineTransform::rotation(double radians)
{
    const double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

// This transform acts first, then `t`: scaling by 2 and then moving by 5 takes x to 2x + 5.
AffineTransform AffineTransform::concat(const AffineTransform& t) const
{
    return {a * t.a + b * t.c,         a * t.b + b * t.d,         c * t.a + d * t.c,
            c * t.b + d * t.d,         tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::inverted() const
{
    const double det = a * d - b * c;
    // A transform that flattens the plane has no inverse, so it comes back unchanged.
    if (det == 0) return *this;
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

AffineTransform AffineTransform::lerp(const AffineTransform& f, const AffineTransform& t, double k)
{
    using ui::lerp;
    return {lerp(f.a, t.a, k), lerp(f.b, t.b, k), lerp(f.c, t.c, k),
            lerp(f.d, t.d, k), lerp(f.tx, t.tx, k), lerp(f.ty, t.ty, k)};
}

} // namespace ui
