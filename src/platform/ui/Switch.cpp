/*
 * A release inside flips the state and reports it; setOn is silent.
 */
#include "platform/ui/Switch.h"

namespace ui {

void Switch::setOn(bool on, bool) { on_ = on; }

void Switch::endTracking(Point, bool inside)
{
    if (!inside) return;
    on_ = !on_;
    sendActions(ValueChanged);
}

} // namespace ui
