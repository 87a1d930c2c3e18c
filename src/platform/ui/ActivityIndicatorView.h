#pragma once

#include "platform/ui/View.h"

namespace ui {

// A spinner; hidden while stopped unless told otherwise.
class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(Rect frame = {0, 0, 37, 37});
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped = true;
    Color color = Color::whiteColor();
    std::string describe() const override { return animating_ ? "Spinner spinning" : "Spinner stopped"; }

private:
    bool animating_ = false;
};

} // namespace ui
