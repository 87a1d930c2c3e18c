#pragma once

#include "platform/foundation/RunLoop.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace qthost {

// Drives the application's main run loop from Qt's event loop. Every turn runs from the driver's timer, which Qt
// fires after the input waiting has been handled; a turn runs what was posted before it (the loop's rule), and
// what is posted meanwhile waits for a later pass of Qt's event loop, so a task that posts its own next step
// yields to input and paint between steps. Timed tasks run when their time comes, from one precise timer armed
// for the next of them (never before it). Every window is laid out after each turn, and the screen is refreshed
// (what changed is painted again) after every turn that ran a task and on the frame clock while view or layer
// animations run. With nothing due and nothing animating, the driver holds no armed timer: the idle application
// is not woken at all.
class RunLoopDriver : public QObject {
public:
    RunLoopDriver(std::shared_ptr<fnd::RunLoop> loop, std::function<void()> repaint);
    ~RunLoopDriver() override;

    // Lays out every window, as the platform does before it shows a frame: after each turn of the loop,
    // after every input event and before every paint, so a change made in a touch handler that posts
    // nothing is laid out all the same.
    static void layOutWindows();
    // True while a view or layer animation runs, so that frames are painted.
    static bool animationsRunning();

    // The turns of the loop run so far, and whether frames are painted on the frame clock.
    int turns() const { return turns_; }
    bool framesRunning() const { return frame_.isActive(); }
    // The milliseconds the turn's timer was armed for, or -1 when it is not armed (nothing is due).
    int armedMilliseconds() const { return next_.isActive() ? next_.interval() : -1; }

private:
    void process();
    void scheduleNext();
    void requestFrame();
    void frame();

    std::shared_ptr<fnd::RunLoop> loop_;
    std::function<void()> repaint_;
    QTimer next_;
    QTimer frame_;
    int turns_ = 0;
    // What the wake-up handler, which any thread may call and which may outlive the driver, shares with it.
    struct WakeState {
        std::atomic<bool> turning{false}; // the loop's tasks are running (on the driver's thread)
        std::atomic<bool> queued{false};  // a wake-up is waiting in Qt's queue
        std::mutex mutex;                 // guards `driver`
        RunLoopDriver* driver = nullptr;  // null once the driver is gone
    };
    std::shared_ptr<WakeState> wake_ = std::make_shared<WakeState>();
};

} // namespace qthost
