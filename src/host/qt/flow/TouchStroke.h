#pragma once

#include "platform/ui/Geometry.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace ui {
class View;
class Window;
} // namespace ui

namespace qthost {

struct FlowStep;

// A finger's way over the screen on the real clock, while the run loop keeps turning: down at the first
// point of the path, moved through the middle ones, lifted at the last, each at its time. A touch whose
// view leaves the screen on the way (its screen popped while held) is cancelled, never lifted onto whatever
// now lies under the point.
class TouchStroke : public QObject {
public:
    static constexpr double kFrameSeconds = 1.0 / 60;
    static constexpr double kOutsideDistance = 80; // a hold released outside is lifted this far beside its view
    static constexpr double kSwipeSeconds = 0.15;

    enum class Outcome { Lifted, Cancelled, Untouched };
    struct Point {
        double at; // seconds after the touch down
        ui::Point to;
    };

    // The path of a hold, swipe or drag step that starts at `start` on a view with `frame` (both in screen
    // points; a drag from a point has no view).
    static std::vector<Point> pathFor(const FlowStep& step, ui::Point start, ui::Rect frame, ui::Rect screen);

    TouchStroke(std::vector<Point> path, QObject* parent);
    // Puts the finger down; `done` hears how the stroke ended.
    void start(std::function<void(Outcome)> done);

private:
    void tick();
    bool windowShown() const;
    bool viewGone() const;
    void finish(Outcome outcome);

    std::vector<Point> path_;
    std::function<void(Outcome)> done_;
    std::size_t next_ = 1;
    ui::Window* window_ = nullptr;
    std::weak_ptr<ui::View> view_;
    QElapsedTimer clock_;
    QTimer ticks_;
};

} // namespace qthost
