#include "host/qt/RunLoopDriver.h"

#include "host/qt/FrameLog.h"

#include "platform/ui/Application.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/Window.h"

#include <QMetaObject>
#include <chrono>
#include <thread>

namespace qthost {

namespace {
constexpr int kFrameMilliseconds = 16;
}

RunLoopDriver::RunLoopDriver(std::shared_ptr<fnd::RunLoop> loop, std::function<void()> repaint)
    : loop_(std::move(loop)), repaint_(std::move(repaint))
{
    next_.setSingleShot(true);
    // A coarse timer may fire a little before the task is due, which costs a second wake-up for each one.
    next_.setTimerType(Qt::PreciseTimer);
    connect(&next_, &QTimer::timeout, this, [this] { process(); });
    connect(&frame_, &QTimer::timeout, this, [this] { frame(); });
    wake_->driver = this;
    loop_->setWakeUpHandler([wake = wake_, thread = std::this_thread::get_id()] {
        // Work posted by the turn itself (a repeating timer armed again, a task for later) is seen by the turn's
        // own scheduling at its end: no second pass of the event loop for it.
        if (wake->turning && std::this_thread::get_id() == thread) return;
        // One wake-up at a time waits in Qt's queue, and it only arms the turn's timer: a thousand posts from a
        // worker while a turn ran are one turn, not a thousand back to back before input is looked at.
        if (wake->queued.exchange(true)) return;
        // The driver is looked at under the lock its destructor takes: a wake-up from a worker that copied this
        // handler before the driver went finds none, and one already in Qt's queue goes with the driver.
        std::lock_guard lock(wake->mutex);
        if (!wake->driver) return;
        QMetaObject::invokeMethod(
            wake->driver,
            [driver = wake->driver, wake] {
                wake->queued.store(false);
                driver->scheduleNext();
            },
            Qt::QueuedConnection);
    });
    scheduleNext();
    requestFrame();
}

RunLoopDriver::~RunLoopDriver()
{
    loop_->setWakeUpHandler({});
    std::lock_guard lock(wake_->mutex);
    wake_->driver = nullptr;
}

void RunLoopDriver::process()
{
    const auto began = FrameLog::now();
    wake_->turning = true;
    const std::size_t ran = loop_->processDue();
    wake_->turning = false;
    layOutWindows();
    FrameLog::turnEnded(began);
    ++turns_;
    scheduleNext();
    // A turn that ran nothing (its timer fired before the task fell due) changed nothing to paint.
    if (ran > 0) requestFrame();
}

void RunLoopDriver::requestFrame()
{
    if (repaint_) repaint_();
    if (animationsRunning() && !frame_.isActive()) frame_.start(kFrameMilliseconds);
}

void RunLoopDriver::frame()
{
    if (repaint_) repaint_();
    if (!animationsRunning()) frame_.stop();
}

bool RunLoopDriver::animationsRunning()
{
    return ui::ViewAnimator::shared().animating() || ui::LayerAnimation::runningCount() > 0;
}

void RunLoopDriver::layOutWindows()
{
    for (ui::Window* window : ui::Application::shared().windows()) window->layoutIfNeeded();
}

void RunLoopDriver::scheduleNext()
{
    const auto due = loop_->nextDueTime();
    if (!due) return;
    // Rounded up: a timer that went off in the millisecond before the task is due would wake the loop for nothing.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - loop_->clock()->monotonicNow());
    next_.start(static_cast<int>(std::max<long long>(0, wait.count())));
}

} // namespace qthost
