#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// A quick stroke of at least kMinimumDistance points, mostly along `direction`.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    enum class Direction { Right, Left, Up, Down };
    static constexpr double kMinimumDistance = 30;

    SwipeGestureRecognizer(Direction direction, Action action)
        : GestureRecognizer(std::move(action)), direction_(direction) {}
    Direction direction() const { return direction_; }
    // Where the stroke began, in `view`'s coordinates: what was swiped.
    Point startLocationInView(const View* view) const;

    void touchEnded(const Touch& touch) override;

private:
    Direction direction_;
};

} // namespace ui
