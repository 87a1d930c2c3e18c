#pragma once

#include <functional>

namespace ui {

class ViewController;

// How a screen that closes itself (the pickers, the photo browser, the movie player) leaves: when it, or the
// container it sits in, is presented, the presentation is dismissed and `then` runs once the dismissal has
// ended; a screen shown any other way (a window's root, a gallery page) runs `then` at once.
class ModalExit {
public:
    static void dismiss(ViewController& screen, bool animated, std::function<void()> then);
};

} // namespace ui
