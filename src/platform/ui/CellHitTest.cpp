/*
 * Climbs from the hit view towards the cell; a match returns the hit view itself, not the matching
 * ancestor.
 */
#include "platform/ui/CellHitTest.h"

#include "platform/ui/Control.h"

namespace ui {

View* cellTouchTarget(View& cell, View* hit)
{
    for (View* v = hit; v && v != &cell; v = v->superview())
        if (dynamic_cast<Control*>(v) || !v->gestureRecognizers().empty()) return hit;
    return hit ? &cell : nullptr;
}

} // namespace ui
