/*
 * Turns one delayed task into a long press: a touch arms it, and lifting, cancelling or moving too
 * far before it fires disarms it. Once it has fired, moves report Changed and lifting reports
 * Ended.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include "platform/ui/MainClock.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace ui {

// The pending task captures this, so it must not outlive the recognizer.
LongPressGestureRecognizer::~LongPressGestureRecognizer() { disarm(); }

void LongPressGestureRecognizer::disarm()
{
    mainclock::cancel(pending_);
    pending_ = 0;
}

void LongPressGestureRecognizer::touchBegan(const Touch& touch)
{
    GestureRecognizer::touchBegan(touch);
    disarm();
    pending_ = mainclock::after(minimumPressDuration, [this] {
        pending_ = 0;
        transition(State::Began);
    });
}

void LongPressGestureRecognizer::touchMoved(const Touch& touch)
{
    GestureRecognizer::touchMoved(touch);
    const double moved = std::hypot(touch.location.x - touch.startLocation.x, touch.location.y - touch.startLocation.y);
    // After recognition distance no longer matters; before it, a shift of 3 by 4 counts as 5
    // against kSlop.
    if (state() == State::Began || state() == State::Changed) transition(State::Changed);
    else if (moved > TapGestureRecognizer::kSlop) disarm();
}

void LongPressGestureRecognizer::touchEnded(const Touch& touch)
{
    GestureRecognizer::touchEnded(touch);
    disarm();
    if (state() == State::Began || state() == State::Changed) transition(State::Ended);
}

void LongPressGestureRecognizer::touchCancelled()
{
    disarm();
    GestureRecognizer::touchCancelled();
}

} // namespace ui
