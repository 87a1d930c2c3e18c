/*
 * Manages one shared window for overlays, made on first use. Adding the first overlay shows the
 * window and removing the last takes it off screen, with the subview list as the only count.
 */
#include "platform/ui/OverlayWindow.h"

#include "platform/ui/Application.h"

namespace ui {

namespace {
std::shared_ptr<OverlayWindow>& overlayWindowSlot()
{
    static std::shared_ptr<OverlayWindow> window;
    return window;
}
} // namespace

std::shared_ptr<OverlayWindow> makeOverlayWindow()
{
    return std::shared_ptr<OverlayWindow>(new OverlayWindow());
}

OverlayWindow::OverlayWindow() : Window(Device::current().screenBounds()) { setWindowLevel(kAlertLevel); }

OverlayWindow& OverlayWindow::shared()
{
    if (!overlayWindowSlot()) overlayWindowSlot() = makeOverlayWindow();
    return *overlayWindowSlot();
}

void OverlayWindow::reset() { overlayWindowSlot().reset(); }

void OverlayWindow::addOverlay(std::shared_ptr<View> overlay)
{
    if (subviews().empty()) {
        // Sized anew for each first overlay, as the screen's bounds may have changed since the
        // last.
        setFrame(Device::current().screenBounds());
        makeKeyAndVisible();
    }
    overlay->setFrame(bounds());
    addSubview(std::move(overlay));
}

void OverlayWindow::removeOverlay(View* overlay)
{
    // An overlay not in this window is ignored, so removing one twice is harmless.
    if (!overlay || overlay->superview() != this) return;
    overlay->removeFromSuperview();
    if (subviews().empty()) resignVisible();
}

} // namespace ui
