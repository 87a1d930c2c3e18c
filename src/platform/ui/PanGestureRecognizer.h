#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// A dragging finger: Began once it moved past the slop, Changed while it moves, Ended when it lifts.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    // How far the finger moved since the touch began, in window points.
    Point translation() const;

    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
};

} // namespace ui
