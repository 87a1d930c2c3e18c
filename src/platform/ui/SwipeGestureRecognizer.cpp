/*
 * Recognises a straight stroke from the vector between a touch's start and its current place. Each
 * move measures it afresh and can end the gesture early; the release decides whatever is still
 * open.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include "platform/ui/View.h"

#include <cmath>

namespace ui {

Point SwipeGestureRecognizer::startLocationInView(const View* view) const
{
    return view ? view->convertPointFrom(touch().startLocation, nullptr) : touch().startLocation;
}

double SwipeGestureRecognizer::along(const Touch& touch) const
{
    const double dx = touch.location.x - touch.startLocation.x, dy = touch.location.y - touch.startLocation.y;
    // The longer axis wins, a tie counting as vertical: 40 right and 10 down gives 40 for Right, 0
    // for Down and -40 for Left.
    const bool horizontal = std::abs(dx) > std::abs(dy);
    switch (direction_) {
    case Direction::Right: return horizontal ? dx : 0;
    case Direction::Left: return horizontal ? -dx : 0;
    case Direction::Down: return horizontal ? 0 : dy;
    case Direction::Up: return horizontal ? 0 : -dy;
    }
    return 0;
}

void SwipeGestureRecognizer::touchMoved(const Touch& touch)
{
    GestureRecognizer::touchMoved(touch);
    if (state() == State::Possible && along(touch) >= kMinimumDistance) transition(State::Ended);
}

void SwipeGestureRecognizer::touchEnded(const Touch& touch)
{
    GestureRecognizer::touchEnded(touch);
    if (state() == State::Possible) transition(along(touch) >= kMinimumDistance ? State::Ended : State::Failed);
}

} // namespace ui
