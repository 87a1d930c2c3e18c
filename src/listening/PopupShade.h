#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace listening {

// The black shade under a practice popup's panel: transparent until the popup shows it at 0.5, and a tap
// on it closes the popup.
class PopupShade {
public:
    static constexpr double kShownAlpha = 0.5;
    static constexpr double kAnimationDuration = 0.2;

    static std::shared_ptr<ui::View> make(ui::Rect frame, std::function<void()> onTap);
    // `delay` seconds later on the main run loop (a virtual clock in tests).
    static void later(double delay, std::function<void()> step);
};

}  // namespace listening
