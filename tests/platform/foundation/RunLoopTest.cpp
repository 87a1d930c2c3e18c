/*
 * Checks the order and the time at which a RunLoop runs its tasks, and how it is woken, stopped
 * and emptied. The fixture drives the loop with a virtual clock, so advance can walk through
 * seconds of timers without waiting and each test can note the exact time of a task. Tests of
 * threads and timeouts use real time, with generous limits where something is expected to happen.
 * The last tests cover the replaceable main loop and the virtual clock itself.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SystemClock.h"
#include "platform/foundation/VirtualClock.h"

#include "VirtualMainLoop.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace fnd {
namespace run_loop_test {

class RunLoopTest : public ::testing::Test {
protected:
    /// Seconds since the virtual clock started.
    double elapsed() const { return toSeconds(clock->monotonicNow() - start); }

    // The order of these members matters: the loop is built with the clock, and start is read from
    // it before any test moves the time.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    RunLoop loop{clock};
    const TimePoint start = clock->monotonicNow();
    // Label of each task with the virtual seconds at which it ran, so one comparison checks order
    // and time together.
    std::vector<std::pair<std::string, double>> fired;
};

TEST_F(RunLoopTest, AdvanceFiresTimedTasksInTimeOrderWithTheClockAtTheirDueTimes)
{
    // Posted out of order on purpose. The two tasks due at 2 s run in the order they were posted,
    // and the one due at 5 s lies beyond the advance and stays pending.
    loop.postAfter(3s, [&] { fired.emplace_back("c", elapsed()); });
    loop.postAfter(1s, [&] { fired.emplace_back("a", elapsed()); });
    loop.postAfter(2s, [&] { fired.emplace_back("b1", elapsed()); });
    loop.postAfter(2s, [&] { fired.emplace_back("b2", elapsed()); });
    loop.postAfter(5s, [&] { fired.emplace_back("late", elapsed()); });

    loop.advance(4s);

    const std::vector<std::pair<std::string, double>> expected{{"a", 1.0}, {"b1", 2.0}, {"b2", 2.0}, {"c", 3.0}};
    EXPECT_EQ(fired, expected);
    // The clock ends at the full 4 s that were asked for, not at the last task's 3 s.
    EXPECT_DOUBLE_EQ(elapsed(), 4.0);
    EXPECT_DOUBLE_EQ(clock->now(), VirtualClock::kDefaultStart + 4.0);
    EXPECT_EQ(loop.pendingTaskCount(), 1u);
}

TEST_F(RunLoopTest, AdvanceRunsWhatTasksPostOrScheduleAtTheTimeTheyDoIt)
{
    // Both inner tasks count from 1 s, the time of the task that makes them. The delayed one is
    // due at 1.5 s and so runs ahead of the 2 s task, although it was scheduled after it.
    loop.postAfter(1s, [&] {
        loop.post([&] { fired.emplace_back("posted by 1s", elapsed()); });
        loop.postAfter(500ms, [&] { fired.emplace_back("scheduled by 1s", elapsed()); });
    });
    loop.postAfter(2s, [&] { fired.emplace_back("2s", elapsed()); });

    loop.advance(3s);

    const std::vector<std::pair<std::string, double>> expected{
        {"posted by 1s", 1.0}, {"scheduled by 1s", 1.5}, {"2s", 2.0}};
    EXPECT_EQ(fired, expected);
}

TEST_F(RunLoopTest, AdvanceNeedsAVirtualClock)
{
    RunLoop real(SystemClock::shared());
    EXPECT_THROW(real.advance(1s), std::logic_error);
}

TEST_F(RunLoopTest, RunOnceRunsOnlyWhatWasReadyWhenItStarted)
{
    int runs = 0;
    // Each run queues itself again plus a timer that is due at once. A loop that worked until
    // nothing was ready would never return from this.
    std::function<void()> repost = [&] {
        ++runs;
        loop.post(repost);
        loop.postAfter(0s, [&] { ++runs; });
    };
    loop.post(repost);

    EXPECT_EQ(loop.runOnce(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(loop.runOnce(), 2u);  // the reposted task and the timed task it queued
    EXPECT_EQ(runs, 3);
}

// A task that posts its next step, from the loop's thread or through a worker, runs one step a turn, and timers
// that come due run between the steps.
TEST_F(RunLoopTest, WorkPostedDuringATurnWaitsForTheNextTurnFromAnyThread)
{
    // The worker is joined inside the task, so its post has arrived before the turn ends. The loop
    // must still leave that post for the next turn, as it does for its own.
    const std::vector<std::pair<std::string, std::function<void(RunLoop::Task)>>> posters{
        {"the loop's thread", [&](RunLoop::Task task) { loop.post(std::move(task)); }},
        {"a worker", [&](RunLoop::Task task) { std::thread([&] { loop.post(std::move(task)); }).join(); }},
    };
    for (const auto& [name, post] : posters) {
        SCOPED_TRACE(name);
        int steps = 0;
        std::vector<int> seenByTimers;
        std::function<void()> step = [&] {
            if (++steps < 5) post(step);
        };
        loop.post(step);
        for (int turn = 1; turn <= 5; ++turn) {
            // Due at once and queued before the turn starts, so it runs in the same turn, after
            // the step. In turn 3 it sees steps at 3.
            loop.postAfter(0s, [&] { seenByTimers.push_back(steps); });
            loop.runOnce();
            EXPECT_EQ(steps, turn);
        }
        EXPECT_EQ(seenByTimers, (std::vector<int>{1, 2, 3, 4, 5}));
        // The fifth step posted nothing more, so the loop is empty.
        EXPECT_EQ(loop.runOnce(), 0u);
    }
}

TEST_F(RunLoopTest, EmptyTasksAreRefusedWhenPostedNotWhenRun)
{
    EXPECT_THROW(loop.post({}), std::invalid_argument);
    EXPECT_THROW(loop.postAfter(1s, {}), std::invalid_argument);
    EXPECT_EQ(loop.pendingTaskCount(), 0u);
}

TEST_F(RunLoopTest, CancelledTimedTaskNeverRuns)
{
    bool ran = false;
    const auto id = loop.postAfter(1s, [&] { ran = true; });

    EXPECT_TRUE(loop.cancel(id));
    // The id is no longer pending after the first cancel, so a second one reports that there was
    // nothing to remove.
    EXPECT_FALSE(loop.cancel(id));
    loop.advance(2s);

    EXPECT_FALSE(ran);
    EXPECT_EQ(loop.pendingTaskCount(), 0u);
}

// Discarded tasks never run and let go of what they hold at once, on the discarding thread; the loop carries on.
TEST_F(RunLoopTest, DiscardedTasksNeverRunAndReleaseWhatTheyHoldAtOnce)
{
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    const auto id = loop.postAfter(1s, [&, held] { fired.emplace_back("timed", elapsed()); });
    // Uses another mode than the tasks around it, because discarding has to reach the tasks of
    // every mode.
    loop.postAfter(2s, [&] { fired.emplace_back("default mode", elapsed()); }, RunLoop::Mode::Default);
    loop.post([&, held] { fired.emplace_back("posted", elapsed()); });
    // From here on only the two tasks own the value, so the weak pointer expires exactly when both
    // have been destroyed.
    held.reset();

    loop.discardPending();

    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(loop.pendingTaskCount(), 0u);
    // A discarded timer's id is as unknown to the loop as a cancelled one.
    EXPECT_FALSE(loop.cancel(id));
    EXPECT_FALSE(loop.nextDueTime());
    loop.postAfter(1s, [&] { fired.emplace_back("after", elapsed()); });
    loop.advance(3s);
    const std::vector<std::pair<std::string, double>> expected{{"after", 1.0}};
    EXPECT_EQ(fired, expected);
}

TEST_F(RunLoopTest, TaskPostedFromAWorkerThreadRunsOnTheLoopThread)
{
    std::atomic<bool> ran{false};
    std::thread::id ranOn;
    std::thread worker([&] {
        // The pause gives the loop time to fall asleep first, so the post has to wake it.
        std::this_thread::sleep_for(20ms);
        loop.post([&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        });
    });

    const bool arrived = loop.runUntil([&] { return ran.load(); }, testsupport::kPatience);
    worker.join();

    EXPECT_TRUE(arrived);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(loop.isCurrent());
}

TEST_F(RunLoopTest, RunUntilGivesUpAfterTheRealTimeout)
{
    // A pending timer must not end the wait or be run by it: its second of virtual time never
    // passes, since runUntil does not move the clock.
    loop.postAfter(1s, [] {});  // virtual time stands still while waiting

    // Measured on the real clock, because the timeout is real time even when the loop's own clock
    // is virtual.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(loop.runUntil([] { return false; }, 50ms));

    EXPECT_GE(std::chrono::steady_clock::now() - before, 50ms);
    EXPECT_EQ(elapsed(), 0.0);
    EXPECT_EQ(loop.pendingTaskCount(), 1u);
}

TEST(RunLoopSystemClockTest, RunUntilWakesForATimerOnTheRealClock)
{
    RunLoop loop;
    bool fired = false;
    // Nothing else wakes the loop, so it has to sleep no longer than until this timer is due.
    loop.postAfter(30ms, [&] { fired = true; });

    EXPECT_TRUE(loop.runUntil([&] { return fired; }, testsupport::kPatience));
}

TEST(RunLoopSystemClockTest, RunReturnsWhenStoppedFromATaskOrAnotherThread)
{
    RunLoop loop;
    int ticks = 0;
    loop.post([&] { ++ticks; });
    // Stopping from within a task lets run return after that task. The posted task and this one
    // make 2 ticks.
    loop.postAfter(10ms, [&] {
        ++ticks;
        loop.stop();
    });
    loop.run();
    EXPECT_EQ(ticks, 2);

    std::thread stopper([&] {
        std::this_thread::sleep_for(20ms);
        loop.stop();
    });
    // A loop that was stopped can be run again. No task is left, so the tick count stays at 2.
    loop.run();  // idle until stopped
    stopper.join();
    EXPECT_EQ(ticks, 2);
}

TEST_F(RunLoopTest, HostHooksReportTheNextDueTimeAndWakeUpOnPosts)
{
    // Atomic because one of the posts comes from another thread.
    std::atomic<int> wakeUps{0};
    loop.setWakeUpHandler([&] { ++wakeUps; });
    EXPECT_FALSE(loop.nextDueTime().has_value());

    loop.postAfter(2s, [] {});
    EXPECT_EQ(loop.nextDueTime(), start + 2s);

    bool ran = false;
    std::thread([&] { loop.post([&] { ran = true; }); }).join();
    // One call for the timer and one for the task posted by the worker.
    EXPECT_EQ(wakeUps, 2);
    // A task that is ready makes the next due time the present one, ahead of the timer at 2 s.
    EXPECT_EQ(loop.nextDueTime(), clock->monotonicNow());

    // Runs the posted task but not the timer, as the clock has not moved; the timer's due time
    // shows again afterwards.
    EXPECT_EQ(loop.processDue(), 1u);
    EXPECT_TRUE(ran);
    EXPECT_EQ(loop.nextDueTime(), start + 2s);
}

TEST(RunLoopMainTest, MainIsReplaceableAndRecreatedAfterReset)
{
    // Weak, so that the test itself does not keep the replaced loop alive and can see whether it
    // was let go.
    std::weak_ptr<RunLoop> virtualLoop;
    {
        test::VirtualMainLoop installed;
        EXPECT_EQ(RunLoop::main(), installed.loop);
        EXPECT_EQ(RunLoop::main()->clock(), installed.clock);
        virtualLoop = installed.loop;
    }
    // The first call after the virtual loop has gone makes a new one on the system clock, and
    // later calls must return the same one.
    auto fresh = RunLoop::main();
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(fresh, RunLoop::main());
    EXPECT_TRUE(virtualLoop.expired());
    EXPECT_NE(std::dynamic_pointer_cast<SystemClock>(fresh->clock()), nullptr);
}

TEST(VirtualClockTest, MovesWallAndMonotonicTimeTogetherAndNeverBack)
{
    VirtualClock clock(1000.0);
    const auto start = clock.monotonicNow();

    clock.advance(1500ms);
    // A negative step and a target in the past are both ignored, so the wall time stays at 1000 +
    // 1.5 = 1001.5.
    clock.advance(-1s);
    clock.advanceTo(start);
    EXPECT_DOUBLE_EQ(clock.now(), 1001.5);
    EXPECT_EQ(clock.monotonicNow(), start + 1500ms);

    // Wall time may jump back like a clock that is set by hand, while the monotonic time that
    // timers rely on must not move.
    clock.setNow(50.0);  // wall time only
    EXPECT_DOUBLE_EQ(clock.now(), 50.0);
    EXPECT_EQ(clock.monotonicNow(), start + 1500ms);
}

}  // namespace run_loop_test
}  // namespace fnd
