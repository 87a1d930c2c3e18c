#pragma once

#include "platform/ui/View.h"

namespace ui {

// A spinner: a wheel of spokes whose bright spoke turns once a second on the main run loop's clock while it
// animates; hidden while stopped unless told otherwise.
class ActivityIndicatorView : public View {
public:
    static constexpr int kSpokes = 12;
    static constexpr double kTurnSeconds = 1.0;

    explicit ActivityIndicatorView(Rect frame = {0, 0, 37, 37});
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // The spoke that is brightest now, 0 (twelve o'clock) to kSpokes - 1 clockwise; 0 while stopped.
    int leadingSpoke() const;
    bool hidesWhenStopped = true;
    Color color = Color::whiteColor();
    std::string describe() const override { return animating_ ? "Spinner spinning" : "Spinner stopped"; }

private:
    bool animating_ = false;
    double startedAt_ = 0;
};

} // namespace ui
