/*
 * Plans a finger's path as timed points and then plays it on a window. pathFor builds the whole
 * path up front; start puts the finger down at the first point, and timer ticks send the later
 * ones as their times come. Every end, whether lifted, cancelled or never begun, goes through
 * finish, which reports the outcome. The first point is the touch down and the last is the lift,
 * so only those between become moves.
 */
#include "host/qt/flow/TouchStroke.h"

#include "host/qt/flow/FlowStep.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qthost {

namespace {
using Kind = FlowStep::Kind;
using Path = std::vector<TouchStroke::Point>;

// Moves in even steps from `from` to `to`, one a frame from `at` on, over `seconds`; the finger rests at `to`.
void moveAlong(Path& path, ui::Point from, ui::Point to, double at, double seconds)
{
    // At least one step, so a move over 0 seconds still reaches `to`. A swipe's 0.15 s gives 9
    // steps. `from` itself is not added, as the path already holds it.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds / TouchStroke::kFrameSeconds)));
    for (int i = 1; i <= frames; ++i) {
        const double part = double(i) / frames;
        path.push_back({at + seconds * part, {from.x + (to.x - from.x) * part, from.y + (to.y - from.y) * part}});
    }
}

// The point 80 points beside the view, to its right when the screen has room there, else to its left.
ui::Point besideView(ui::Point start, ui::Rect frame, ui::Rect screen)
{
    // With a screen 390 wide, a view ending at 300 gives 380, to the right; one ending at 320
    // would give 400, so the point goes 80 left of the view's left edge.
    const double right = frame.maxX() + TouchStroke::kOutsideDistance;
    return {right < screen.maxX() ? right : frame.minX() - TouchStroke::kOutsideDistance, start.y};
}

// Screen y grows downwards, so "up" subtracts. Any direction other than the three tested counts as
// down.
ui::Point swipeEnd(const FlowStep& step, ui::Point start)
{
    const double d = step.distance;
    if (step.direction == "left") return {start.x - d, start.y};
    if (step.direction == "right") return {start.x + d, start.y};
    if (step.direction == "up") return {start.x, start.y - d};
    return {start.x, start.y + d};
}
} // namespace

Path TouchStroke::pathFor(const FlowStep& step, ui::Point start, ui::Rect frame, ui::Rect screen)
{
    Path path{{0, start}};
    switch (step.kind) {
    case Kind::Hold:
        // The finger rests for the step's seconds, then slides out over 5 frames. The lift follows
        // one frame later, so a 2 s hold ends at 2.1 s.
        if (step.releaseOutside) moveAlong(path, start, besideView(start, frame, screen), step.seconds, 5 * kFrameSeconds);
        path.push_back({path.back().at + (step.releaseOutside ? kFrameSeconds : step.seconds), path.back().to});
        break;
    case Kind::Swipe:
    case Kind::ScrollUntilVisible: moveAlong(path, start, swipeEnd(step, start), 0, kSwipeSeconds); break;
    case Kind::Drag: moveAlong(path, start, {start.x + step.to.x, start.y + step.to.y}, 0, step.seconds); break;
    case Kind::DragPoint: moveAlong(path, start, step.to, 0, step.seconds); break;
    default: break;
    }
    // The last point is only a lift, so the end point is repeated: its first copy is sent as a
    // move, the second as the touch up at the same time.
    if (step.kind != Kind::Hold) path.push_back(path.back()); // lifted where the finger rests
    return path;
}

TouchStroke::TouchStroke(std::vector<Point> path, QObject* parent) : QObject(parent), path_(std::move(path))
{
    ticks_.setTimerType(Qt::PreciseTimer);
    // Truncates to 16 ms. The interval only sets how often tick looks; the clock decides which
    // points are due, so rounding does not add up along the path.
    ticks_.setInterval(static_cast<int>(kFrameSeconds * 1000));
    connect(&ticks_, &QTimer::timeout, this, [this] { tick(); });
}

// Needs a path with at least one point. When nothing takes the touch, `done` runs before this
// returns.
void TouchStroke::start(std::function<void(Outcome)> done)
{
    done_ = std::move(done);
    const ui::Point down = path_.front().to;
    window_ = ui::Application::shared().windowForTouch(down.x, down.y);
    ui::View* hit = window_ ? window_->hitTest(down) : nullptr;
    if (!hit || !window_->touchDown(down)) return finish(Outcome::Untouched);
    view_ = hit->weak_from_this();
    clock_.start();
    ticks_.start();
}

// Compares the pointer only and never follows it, as the window may be gone. It must therefore
// pass before viewGone or a touch call uses `window_`.
bool TouchStroke::windowShown() const
{
    const auto windows = ui::Application::shared().windows();
    return std::ranges::find(windows, window_) != windows.end();
}

bool TouchStroke::viewGone() const
{
    const auto view = view_.lock();
    return !view || view->window() != window_ || !view->isVisibleInTree() || !window_->isTracking();
}

void TouchStroke::tick()
{
    if (!windowShown()) return finish(Outcome::Cancelled);
    if (viewGone()) {
        window_->touchCancel();
        return finish(Outcome::Cancelled);
    }
    const double now = clock_.nsecsElapsed() / 1e9;
    // A late tick sends every point already due, in order: at 0.04 s, with none sent yet, the
    // moves for 1/60 and 2/60 s both go out.
    for (; next_ < path_.size() && path_[next_].at <= now; ++next_) {
        if (next_ + 1 == path_.size()) {
            window_->touchUp(path_[next_].to);
            return finish(Outcome::Lifted);
        }
        window_->touchMove(path_[next_].to);
    }
}

void TouchStroke::finish(Outcome outcome)
{
    ticks_.stop();
    // Emptying `done_` before the call makes it run once at most, and the local copy keeps the
    // callback alive while it runs.
    if (auto done = std::exchange(done_, nullptr)) done(outcome);
}

} // namespace qthost
