#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// A stroke of at least kMinimumDistance points, mostly along `direction`: recognised as soon as it has gone
// that far, so that a stroke the host ends with a cancel (a wheel's, or one taken away) still counts.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    enum class Direction { Right, Left, Up, Down };
    static constexpr double kMinimumDistance = 30;

    SwipeGestureRecognizer(Direction direction, Action action)
        : GestureRecognizer(std::move(action)), direction_(direction) {}
    Direction direction() const { return direction_; }
    // Where the stroke began, in `view`'s coordinates: what was swiped.
    Point startLocationInView(const View* view) const;

    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;

private:
    // How far the touch went along the direction (0 for a stroke mostly across it).
    double along(const Touch& touch) const;

    Direction direction_;
};

} // namespace ui
