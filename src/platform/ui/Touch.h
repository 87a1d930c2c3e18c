#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

class View;
class Window;

// One finger on the screen: where it is in its window and the view it first landed on.
struct Touch {
    Point location;          // in the window's coordinates
    Point startLocation;     // where the touch began
    View* view = nullptr;    // the hit view at touch down
    Window* window = nullptr;
    double timestamp = 0;    // monotonic seconds of the latest phase
};

} // namespace ui
