#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// A touch that lifts near where it went down.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    static constexpr double kSlop = 10;

    void touchEnded(const Touch& touch) override;
};

} // namespace ui
