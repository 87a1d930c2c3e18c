/*
 * Holds the running pass's area in one static pointer that nested scopes save and restore, so they
 * must end in reverse order.
 */
#include "host/qt/PaintArea.h"

namespace qthost {

const QRegion* PaintArea::current_ = nullptr;

PaintArea::Scope::Scope(const QRegion& area) : area_(area), outer_(current_) { current_ = &area_; }

PaintArea::Scope::~Scope() { current_ = outer_; }

bool PaintArea::meets(const QPainter& p, const QRectF& box)
{
    if (!current_) return true;
    return current_->intersects(p.transform().mapRect(box).toAlignedRect().adjusted(-2, -2, 2, 2));
}

} // namespace qthost
