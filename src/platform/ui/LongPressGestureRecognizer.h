#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

// A touch held still for minimumPressDuration: Began when the time is up, Ended when the finger lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;

    double minimumPressDuration = 0.5;

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled() override;

private:
    void disarm();
    fnd::RunLoop::TaskId pending_ = 0;
};

} // namespace ui
