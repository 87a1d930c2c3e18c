/*
 * Turns one touch's movement into a drag that begins once the finger has gone beyond the tap slop.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace ui {

Point PanGestureRecognizer::translation() const
{
    return {touch().location.x - touch().startLocation.x, touch().location.y - touch().startLocation.y};
}

void PanGestureRecognizer::touchMoved(const Touch& touch)
{
    GestureRecognizer::touchMoved(touch);
    const Point t = translation();
    // The move that passes the slop gives Began; Changed starts with the next one. Distance is
    // measured straight from the start, so 3 across and 4 down count as 5.
    if (state() == State::Began || state() == State::Changed) transition(State::Changed);
    else if (state() == State::Possible && std::hypot(t.x, t.y) > TapGestureRecognizer::kSlop) transition(State::Began);
}

void PanGestureRecognizer::touchEnded(const Touch& touch)
{
    GestureRecognizer::touchEnded(touch);
    // A touch lifted before the drag began fails.
    if (state() == State::Began || state() == State::Changed) transition(State::Ended);
    else transition(State::Failed);
}

} // namespace ui
