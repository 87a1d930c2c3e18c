#include "platform/ui/SwipeGestureRecognizer.h"

#include "platform/ui/View.h"

#include <cmath>

namespace ui {

Point SwipeGestureRecognizer::startLocationInView(const View* view) const
{
    return view ? view->convertPointFrom(touch().startLocation, nullptr) : touch().startLocation;
}

void SwipeGestureRecognizer::touchEnded(const Touch& touch)
{
    GestureRecognizer::touchEnded(touch);
    const double dx = touch.location.x - touch.startLocation.x, dy = touch.location.y - touch.startLocation.y;
    const bool horizontal = std::abs(dx) > std::abs(dy);
    double along = 0;
    switch (direction_) {
    case Direction::Right: along = horizontal ? dx : 0; break;
    case Direction::Left: along = horizontal ? -dx : 0; break;
    case Direction::Down: along = horizontal ? 0 : dy; break;
    case Direction::Up: along = horizontal ? 0 : -dy; break;
    }
    transition(along >= kMinimumDistance ? State::Ended : State::Failed);
}

} // namespace ui
