/*
 * Runs queued callbacks on whichever thread drives the loop. Posted tasks sit in a deque and timed
 * ones in a map sorted by due time, with a second map from id to due time for cancelling. Adding a
 * task stores it under the mutex and then wakes the sleeping driver and the host's handler. The
 * drivers take out one task at a time and call it with the mutex released, so tasks may post,
 * cancel or stop. Time comes from the loop's clock, while sleeping and timeouts use the steady
 * clock.
 */
#include "platform/foundation/RunLoop.h"

#include "platform/foundation/SystemClock.h"
#include "platform/foundation/VirtualClock.h"

#include <limits>
#include <stdexcept>
#include <utility>

namespace fnd {

namespace {

std::mutex& mainLoopMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<RunLoop>& mainLoopSlot()
{
    static std::shared_ptr<RunLoop> loop;
    return loop;
}

// As an id limit this lets through tasks queued at any moment, which advance() needs to fire
// timers created by earlier timers.
constexpr RunLoop::TaskId kAnyTaskId = std::numeric_limits<RunLoop::TaskId>::max();

void requireTask(const RunLoop::Task& task)
{
    if (!task) {
        throw std::invalid_argument("RunLoop: empty task");
    }
}

}  // namespace

// Equal due times fall back to the id, which grows with each timed task, giving queueing order and
// unique keys.
bool RunLoop::TimedKey::operator<(const TimedKey& other) const
{
    return due != other.due ? due < other.due : id < other.id;
}

RunLoop::RunLoop(std::shared_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : SystemClock::shared()),
      virtualClock_(std::dynamic_pointer_cast<VirtualClock>(clock_)),
      thread_(std::this_thread::get_id())
{
}

RunLoop::RunLoop() : RunLoop(SystemClock::shared()) {}

RunLoop::~RunLoop() = default;

std::shared_ptr<RunLoop> RunLoop::main()
{
    std::lock_guard lock(mainLoopMutex());
    auto& slot = mainLoopSlot();
    if (!slot) {
        slot = std::make_shared<RunLoop>();
    }
    return slot;
}

void RunLoop::setMain(std::shared_ptr<RunLoop> loop)
{
    std::shared_ptr<RunLoop> previous;
    {
        std::lock_guard lock(mainLoopMutex());
        previous = std::exchange(mainLoopSlot(), std::move(loop));
    }
    // `previous` is released here, outside the lock: its tasks may ask for the main loop.
}

bool RunLoop::isCurrent() const
{
    return thread_.load() == std::this_thread::get_id();
}

void RunLoop::claimCurrentThread()
{
    thread_.store(std::this_thread::get_id());
}

void RunLoop::post(Task task)
{
    requireTask(task);
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
    }
    wake();
}

RunLoop::TaskId RunLoop::postAfter(Duration delay, Task task, Mode mode)
{
    // A negative delay counts as zero, so the task is due immediately.
    return postAt(clock_->monotonicNow() + std::max(delay, Duration::zero()), std::move(task), mode);
}

RunLoop::TaskId RunLoop::postAt(TimePoint due, Task task, Mode mode)
{
    requireTask(task);
    TaskId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        timed_.emplace(TimedKey{due, id}, std::move(task));
        dueById_.emplace(id, due);
        if (mode == Mode::Default) defaultMode_.insert(id);
    }
    // Called after the lock scope because wake() takes the same non-recursive mutex.
    wake();
    return id;
}

void RunLoop::cancelPending(const std::weak_ptr<RunLoop>& loop, TaskId& task)
{
    if (task == 0) {
        return;
    }
    if (auto owner = loop.lock()) {
        owner->cancel(task);
    }
    // Reset even if the loop is gone or the task has already run, so the holder does not keep a
    // stale id.
    task = 0;
}

// Finds the due time by id first, because timed_ can only be searched by the full key. An id that
// has run or was cancelled is in neither map and gives false.
bool RunLoop::cancel(TaskId id)
{
    Task removed;  // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    auto found = dueById_.find(id);
    if (found == dueById_.end()) {
        return false;
    }
    auto entry = timed_.find(TimedKey{found->second, id});
    removed = std::move(entry->second);
    timed_.erase(entry);
    dueById_.erase(found);
    defaultMode_.erase(id);
    return true;
}

// Swapping the containers out lets task destructors run without the mutex, so they may call back
// into the loop.
void RunLoop::discardPending()
{
    std::deque<Task> posted;  // both destroyed after the lock is released
    std::map<TimedKey, Task> timed;
    std::lock_guard lock(mutex_);
    posted.swap(posted_);
    timed.swap(timed_);
    dueById_.clear();
    defaultMode_.clear();
}

void RunLoop::setTracking(bool tracking)
{
    {
        std::lock_guard lock(mutex_);
        if (tracking_ == tracking) return;
        tracking_ = tracking;
    }
    // Ending a drag can make overdue default-mode tasks runnable, so the driver must look again.
    // Starting one only holds tasks back.
    if (!tracking) wake();
}

bool RunLoop::isTracking() const
{
    std::lock_guard lock(mutex_);
    return tracking_;
}

bool RunLoop::runnableLocked(const TimedKey& key) const
{
    return !tracking_ || defaultMode_.count(key.id) == 0;
}

void RunLoop::wake()
{
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        // Copied so the handler runs without the mutex and replacing it meanwhile is harmless to
        // this call.
        handler = wakeUpHandler_;
    }
    wakeUp_.notify_all();
    if (handler) {
        handler();
    }
}

void RunLoop::setWakeUpHandler(std::function<void()> handler)
{
    std::lock_guard lock(mutex_);
    wakeUpHandler_ = std::move(handler);
}

std::optional<TimePoint> RunLoop::earliestDueLocked() const
{
    // The map is sorted by due time, so the first task not held back by tracking is the earliest.
    for (const auto& [key, task] : timed_)
        if (runnableLocked(key)) return key.due;
    return std::nullopt;
}

std::optional<TimePoint> RunLoop::nextDueTime() const
{
    std::lock_guard lock(mutex_);
    if (!posted_.empty()) {
        return clock_->monotonicNow();
    }
    return earliestDueLocked();
}

std::size_t RunLoop::pendingTaskCount() const
{
    std::lock_guard lock(mutex_);
    return posted_.size() + timed_.size();
}

std::size_t RunLoop::postedTaskCount() const
{
    std::lock_guard lock(mutex_);
    return posted_.size();
}

// Runs up to `limit` tasks. Callers pass the queue length at the start, so a task that reposts
// itself cannot keep this loop going: with 2 queued, a third posted by the first stays for later.
std::size_t RunLoop::runPosted(std::size_t limit)
{
    std::size_t count = 0;
    for (; count < limit; ++count) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (posted_.empty()) {
                break;
            }
            task = std::move(posted_.front());
            posted_.pop_front();
        }
        task();
    }
    return count;
}

// Runs the earliest runnable task that is due and whose id is below `idLimit`; returns false if
// there is none. With a limit of 5, a due task with id 5 is passed over, but id 3 due at the same
// time or later, up to `now`, is still found.
bool RunLoop::runOneTimedTask(TimePoint now, TaskId idLimit)
{
    Task task;
    {
        std::lock_guard lock(mutex_);
        auto entry = timed_.begin();
        while (entry != timed_.end() &&
               (!runnableLocked(entry->first) || (entry->first.due <= now && entry->first.id >= idLimit))) {
            ++entry;
        }
        // The scan stops at the first runnable task in the future; the ones behind it are due no
        // earlier.
        if (entry == timed_.end() || entry->first.due > now) {
            return false;
        }
        task = std::move(entry->second);
        dueById_.erase(entry->first.id);
        defaultMode_.erase(entry->first.id);
        timed_.erase(entry);
    }
    task();
    return true;
}

std::size_t RunLoop::runOnce()
{
    claimCurrentThread();
    TaskId idLimit;
    {
        std::lock_guard lock(mutex_);
        // Timed tasks queued from here on get this id or a higher one, so those created by tasks
        // in this pass wait for the next.
        idLimit = nextId_;
    }
    // Read once, before any task runs; timers that come due during the pass are left for the next
    // one.
    const TimePoint now = clock_->monotonicNow();
    std::size_t count = runPosted(postedTaskCount());
    while (runOneTimedTask(now, idLimit)) {
        ++count;
    }
    return count;
}

std::size_t RunLoop::processDue()
{
    return runOnce();
}

void RunLoop::advance(Duration duration)
{
    if (!virtualClock_) {
        throw std::logic_error("RunLoop::advance needs a VirtualClock");
    }
    claimCurrentThread();
    const TimePoint target = clock_->monotonicNow() + std::max(duration, Duration::zero());
    // Posted tasks run before time moves, so delays they set count from the starting time.
    runPosted(postedTaskCount());
    while (true) {
        std::optional<TimePoint> due;
        {
            std::lock_guard lock(mutex_);
            // Looked up afresh each round, since a task may add or cancel timers. Advancing by 10
            // with a timer at 3 that sets another 5 later also fires that one, at 8.
            due = earliestDueLocked();
        }
        if (!due || *due > target) {
            break;
        }
        virtualClock_->advanceTo(*due);
        runOneTimedTask(clock_->monotonicNow(), kAnyTaskId);
        runPosted(postedTaskCount());
    }
    // Moves the clock over the rest of the span, also when no timer was due in it.
    virtualClock_->advanceTo(target);
}

bool RunLoop::hasWorkLocked() const
{
    if (!posted_.empty()) {
        return true;
    }
    const auto due = earliestDueLocked();
    return due && *due <= clock_->monotonicNow();
}

// Needs the mutex held through `lock`; the waits release it while sleeping. Returns when a task
// can run, when the real deadline passes or, if `wakeOnStop` is set, when a stop was requested.
void RunLoop::waitForWork(std::unique_lock<std::mutex>& lock, std::optional<RealTime> realDeadline,
                          bool wakeOnStop)
{
    while (!hasWorkLocked() && !(wakeOnStop && stopRequested_)) {
        std::optional<RealTime> wakeAt = realDeadline;
        const auto due = earliestDueLocked();
        if (due && !virtualClock_) {
            // A clock that runs in real time: sleep until the earliest timer is due.
            const RealTime timerAt = std::chrono::steady_clock::now() + (*due - clock_->monotonicNow());
            // With the deadline 50 ms away and a timer due in 20 ms, sleeps 20 ms.
            wakeAt = wakeAt ? std::min(*wakeAt, timerAt) : timerAt;
        }
        if (!wakeAt) {
            wakeUp_.wait(lock);
        } else if (wakeUp_.wait_until(lock, *wakeAt) == std::cv_status::timeout && realDeadline &&
                   std::chrono::steady_clock::now() >= *realDeadline) {
            return;
        }
    }
}

// Makes at least one pass before giving up, even with a zero timeout. While asleep the predicate
// is not checked, so a change made without posting a task is noticed at the next work or at the
// deadline.
bool RunLoop::runUntil(const std::function<bool()>& predicate, Duration realTimeout)
{
    const RealTime deadline = std::chrono::steady_clock::now() + realTimeout;
    while (!predicate()) {
        runOnce();
        if (predicate()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::unique_lock lock(mutex_);
        waitForWork(lock, deadline, false);
    }
    return true;
}

void RunLoop::run()
{
    while (true) {
        {
            std::lock_guard lock(mutex_);
            // Reading the request also clears it, so the loop can be run again. A stop() made
            // before run() ends that run before it processes anything.
            if (std::exchange(stopRequested_, false)) {
                return;
            }
        }
        runOnce();
        std::unique_lock lock(mutex_);
        waitForWork(lock, std::nullopt, true);
    }
}

void RunLoop::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wakeUp_.notify_all();
}

}  // namespace fnd
