/*
 * Converts the kit's rectangles and colours to Qt's floating-point ones; colour components are
 * passed on Qt's 0 to 1 scale.
 */
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <QColor>
#include <QRectF>

namespace qthost {

inline QRectF toQt(const ui::Rect& r) { return {r.minX(), r.minY(), r.width(), r.height()}; }
inline QColor toQt(const ui::Color& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)); }

} // namespace qthost
