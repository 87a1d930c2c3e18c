#pragma once

#include "platform/foundation/Clock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace fnd {

class VirtualClock;

/// The main thread's run loop: posted tasks and timed tasks, processed on the thread that
/// drives the loop. Posting is safe from any thread. Three ways to drive it:
/// - the app: `run()` until `stop()`, or a GUI host that calls `processDue()` whenever
///   `nextDueTime()` has come and whenever its wake-up handler fired;
/// - tests with a virtual clock: `advance(duration)` fires timers in time order;
/// - tests waiting for real I/O on other threads: `runUntil(predicate, timeout)`.
class RunLoop : public std::enable_shared_from_this<RunLoop> {
public:
    using Task = std::function<void()>;
    /// Identifies a timed task for `cancel`; 0 is never used.
    using TaskId = std::uint64_t;
    /// When a timed task may run: always (animations, display refresh, scrolling), or only while the loop
    /// is not tracking a drag — the platform's default mode, where its timers and delayed calls run.
    enum class Mode { Common, Default };

    explicit RunLoop(std::shared_ptr<Clock> clock);
    /// A run loop on the system clock.
    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    /// The process-wide main run loop, created on first use with the system clock. Ask for
    /// it first on the main thread (the app does so at start-up), since a loop belongs to the
    /// thread that creates it until another thread processes it.
    static std::shared_ptr<RunLoop> main();
    /// Replaces the main run loop (tests install one with a virtual clock); nullptr
    /// drops it so that the next `main()` creates a fresh one.
    static void setMain(std::shared_ptr<RunLoop> loop);

    const std::shared_ptr<Clock>& clock() const { return clock_; }

    /// True on the thread that drives the loop: the one that created it until another
    /// thread processes it.
    bool isCurrent() const;

    /// Queues a task to run on the loop's thread as soon as possible. Thread-safe.
    /// Empty tasks are refused with std::invalid_argument (also by the other posts).
    void post(Task task);
    /// Queues a task to run once `delay` has passed on the loop's clock. Thread-safe.
    TaskId postAfter(Duration delay, Task task, Mode mode = Mode::Common);
    /// Queues a task to run when the clock's monotonic time reaches `due`. Thread-safe.
    /// Tasks due at the same time run in the order they were queued.
    TaskId postAt(TimePoint due, Task task, Mode mode = Mode::Common);
    /// While tracking (a scroll view being dragged), default-mode tasks wait; they run late once it ends.
    void setTracking(bool tracking);
    bool isTracking() const;
    /// Removes a timed task that has not started; returns whether it was removed.
    bool cancel(TaskId id);
    /// For holders of one pending timed task: cancels `task` on `loop` when both still exist,
    /// and sets `task` to 0 (which stands for "nothing pending" and is left alone).
    static void cancelPending(const std::weak_ptr<RunLoop>& loop, TaskId& task);
    /// Drops every posted and timed task unrun, releasing what they hold on the calling thread rather than
    /// on whichever thread lets go of the loop last (a worker still holding it once its owner has finished).
    void discardPending();

    /// Runs the posted tasks and the timed tasks that are due now, without waiting.
    /// Tasks queued meanwhile wait for the next call. Returns the number of tasks run.
    std::size_t runOnce();
    /// Processes tasks, sleeping while there is nothing to do, until `predicate` holds or
    /// `realTimeout` of real time has passed. With a virtual clock, time does not move while
    /// waiting, so only posted tasks (e.g. from I/O threads) can arrive. Returns the predicate.
    bool runUntil(const std::function<bool()>& predicate, Duration realTimeout);
    /// Virtual clock only: moves time forward by `duration`, firing timed tasks in time order,
    /// each with the clock set to its own due time, and running the tasks they post.
    /// Throws std::logic_error when the loop's clock is not a `VirtualClock`.
    void advance(Duration duration);

    /// Processes tasks until `stop()` is called (from any thread, or from a task).
    void run();
    void stop();

    /// For a GUI host: when the loop next needs processing on its clock's monotonic time
    /// line (now if tasks are posted), or nothing when it is idle.
    std::optional<TimePoint> nextDueTime() const;
    /// For a GUI host: same as `runOnce()`.
    std::size_t processDue();
    /// For a GUI host: called on the posting thread after every post, so the host can
    /// schedule a `processDue()` on its own thread. Must not call back into the loop directly.
    void setWakeUpHandler(std::function<void()> handler);

    /// Number of posted and timed tasks waiting.
    std::size_t pendingTaskCount() const;

private:
    struct TimedKey {
        TimePoint due;
        TaskId id;
        bool operator<(const TimedKey& other) const;
    };

    using RealTime = std::chrono::steady_clock::time_point;

    void claimCurrentThread();
    void wake();
    std::optional<TimePoint> earliestDueLocked() const;
    bool runnableLocked(const TimedKey& key) const;
    bool hasWorkLocked() const;
    std::size_t postedTaskCount() const;
    std::size_t runPosted(std::size_t limit);
    bool runOneTimedTask(TimePoint now, TaskId idLimit);
    void waitForWork(std::unique_lock<std::mutex>& lock, std::optional<RealTime> realDeadline, bool wakeOnStop);

    std::shared_ptr<Clock> clock_;
    std::shared_ptr<VirtualClock> virtualClock_;
    mutable std::mutex mutex_;
    std::condition_variable wakeUp_;
    std::deque<Task> posted_;
    std::map<TimedKey, Task> timed_;
    std::map<TaskId, TimePoint> dueById_;
    std::set<TaskId> defaultMode_;
    bool tracking_ = false;
    TaskId nextId_ = 1;
    bool stopRequested_ = false;
    std::function<void()> wakeUpHandler_;
    std::atomic<std::thread::id> thread_;
};

}  // namespace fnd
