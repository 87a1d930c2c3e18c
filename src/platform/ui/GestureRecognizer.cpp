/*
 * Holds the touch, state and action calls that concrete recognizers build on: they override the
 * touch methods and report progress through transition().
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace ui {

Point GestureRecognizer::locationInView(const View* view) const
{
    return view ? view->convertPointFrom(touch_.location, nullptr) : touch_.location;
}

bool GestureRecognizer::shouldReceive(const Touch& touch)
{
    if (!enabled_) return false;
    auto delegate = delegate_.lock();
    // With no delegate, or one already destroyed, the touch is accepted.
    return !delegate || delegate->gestureShouldReceiveTouch(*this, touch);
}

void GestureRecognizer::touchBegan(const Touch& touch)
{
    touch_ = touch;
    state_ = State::Possible;
    recognized_ = false;
}

void GestureRecognizer::touchCancelled()
{
    // Only a gesture that has begun reports its cancellation; others return to Possible silently.
    if (state_ == State::Began || state_ == State::Changed) transition(State::Cancelled);
    state_ = State::Possible;
}

void GestureRecognizer::transition(State state)
{
    state_ = state;
    // Stays set through later states until the next touchBegan().
    if (state == State::Began || state == State::Ended) recognized_ = true;
    if ((state == State::Began || state == State::Changed || state == State::Ended || state == State::Cancelled) &&
        action_)
        action_(*this);
}

} // namespace ui
