/*
 * Plays wheel turns to the window under the pointer as one touch: down on the first turn, moved on
 * each, and cancelled after the last turn or a pause.
 */
#include "host/qt/WheelStroke.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace qthost {

WheelStroke::WheelStroke(QObject* parent) : QObject(parent)
{
    rest_.setSingleShot(true);
    rest_.setInterval(kRestMs);
    connect(&rest_, &QTimer::timeout, this, [this] { end(); });
}

void WheelStroke::turn(QPointF at, QPointF by, bool last)
{
    auto window = std::static_pointer_cast<ui::Window>(window_.lock());
    // The window is held weakly, so a stroke whose window has gone or stopped tracking starts
    // afresh.
    if (!window || !window->isTracking()) {
        window_.reset();
        ui::Window* under = ui::Application::shared().windowForTouch(at.x(), at.y());
        if (!under || under->isTracking()) return; // a mouse drag goes on
        window = std::static_pointer_cast<ui::Window>(under->shared_from_this());
        window->touchDown({at.x(), at.y()});
        window_ = window;
        start_ = at;
        moved_ = {};
    }
    // Distances add up from where the touch went down; `at` matters only when a stroke starts.
    moved_ += by;
    window->touchMove({start_.x() + moved_.x() / 2, start_.y() + moved_.y() / 2});
    window->touchMove({start_.x() + moved_.x(), start_.y() + moved_.y()});
    if (last) end();
    else rest_.start();
}

void WheelStroke::end()
{
    rest_.stop();
    if (auto window = std::static_pointer_cast<ui::Window>(window_.lock())) window->touchCancel();
    window_.reset();
}

} // namespace qthost
