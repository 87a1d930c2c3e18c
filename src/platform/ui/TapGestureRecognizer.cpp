/*
 * Decides at lift-off by straight-line distance from the start: a move of 6 across and 8 down
 * gives 10, still a tap.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace ui {

void TapGestureRecognizer::touchEnded(const Touch& touch)
{
    GestureRecognizer::touchEnded(touch);
    const double dx = touch.location.x - touch.startLocation.x, dy = touch.location.y - touch.startLocation.y;
    transition(std::hypot(dx, dy) <= kSlop ? State::Ended : State::Failed);
}

} // namespace ui
