#pragma once

#include "platform/ui/Window.h"

#include <memory>

namespace ui {

// The window above the application's windows that holds alerts and action sheets. It comes on screen with
// its first overlay and leaves with its last; the newest overlay is on top.
class OverlayWindow : public Window {
public:
    static OverlayWindow& shared();
    // Drops the shared window (tests start afresh).
    static void reset();

    void addOverlay(std::shared_ptr<View> overlay);
    void removeOverlay(View* overlay);

    std::string describe() const override { return "OverlayWindow"; }

private:
    OverlayWindow();
    friend std::shared_ptr<OverlayWindow> makeOverlayWindow();
};

} // namespace ui
