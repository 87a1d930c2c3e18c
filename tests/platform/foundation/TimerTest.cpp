/*
 * Checks when one-shot and repeating timers fire, how they are moved or stopped, and who keeps
 * them alive. The fixture's tests run on a virtual clock: main.loop->advance() moves time and runs
 * what falls due on the way, while main.clock->advance() moves time alone, as if the thread were
 * busy. Firing times are thus known beforehand and no test of the fixture sleeps. The last test
 * needs a real clock, its own loop and a second thread.
 */
#include "platform/foundation/SystemClock.h"
#include "platform/foundation/Timer.h"

#include "VirtualMainLoop.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace fnd {
namespace timer_test {

class TimerTest : public ::testing::Test {
protected:
    double elapsed() const { return toSeconds(main.clock->monotonicNow() - start); }

    test::VirtualMainLoop main;
    // Initialised from main, so it has to be declared after it.
    const TimePoint start = main.clock->monotonicNow();
    std::vector<double> firedAt;
};

TEST_F(TimerTest, OneShotFiresOnceAtItsTimeAndBecomesInvalid)
{
    auto timer = Timer::schedule(2s, false, [&] { firedAt.push_back(elapsed()); });
    EXPECT_TRUE(timer->isValid());
    EXPECT_EQ(timer->fireDate(), start + 2s);

    main.loop->advance(1500ms);
    EXPECT_TRUE(firedAt.empty());
    // Goes on to 6.5 s in one step; the recorded 2.0 shows that the clock stands at the due time
    // while the callback runs.
    main.loop->advance(5s);

    EXPECT_EQ(firedAt, std::vector<double>{2.0});
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(main.loop->pendingTaskCount(), 0u);
}

TEST_F(TimerTest, RepeatingTimerKeepsItsPeriodWhenItsCallbackTakesTime)
{
    auto timer = Timer::schedule(1s, true, [&] {
        firedAt.push_back(elapsed());
        main.clock->advance(300ms);  // slow work in the callback
    });

    main.loop->advance(3500ms);

    // Counted from the end of each 300 ms callback, the firings would drift to 1.0, 2.3 and 3.6.
    // The next date comes from the planned one instead.
    EXPECT_EQ(firedAt, (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(timer->fireDate(), start + 4s);
    EXPECT_TRUE(timer->isValid());
}

TEST_F(TimerTest, RepeatingTimerSkipsMissedFiringsButKeepsItsPhase)
{
    auto timer = Timer::schedule(1s, true, [&] { firedAt.push_back(elapsed()); });

    main.clock->advance(3500ms);  // the loop was busy elsewhere
    main.loop->runOnce();
    // One late firing stands for those missed at 1, 2 and 3 s. The next is due at 4 s, on the old
    // grid, and not at 4.5 s.
    EXPECT_EQ(firedAt, std::vector<double>{3.5});
    EXPECT_EQ(timer->fireDate(), start + 4s);

    main.loop->advance(600ms);
    EXPECT_EQ(firedAt, (std::vector<double>{3.5, 4.0}));
}

TEST_F(TimerTest, TimersOfDifferentPeriodsInterleaveInTimeOrder)
{
    std::vector<std::pair<char, double>> ticks;
    auto fast = Timer::schedule(300ms, true, [&] { ticks.emplace_back('f', elapsed()); });
    auto slow = Timer::schedule(500ms, true, [&] { ticks.emplace_back('s', elapsed()); });

    main.loop->advance(1s);

    const std::vector<std::pair<char, double>> expected{{'f', 0.3}, {'s', 0.5}, {'f', 0.6}, {'f', 0.9}, {'s', 1.0}};
    ASSERT_EQ(ticks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ticks[i].first, expected[i].first) << i;
        // The times are fractions held as doubles, so they are compared with a tolerance.
        EXPECT_NEAR(ticks[i].second, expected[i].second, 1e-9) << i;
    }
}

TEST_F(TimerTest, InvalidatingFromItsOwnCallbackStopsIt)
{
    int count = 0;
    // This form of callback is handed the timer, so it can stop it without capturing the handle
    // that schedule() has yet to return.
    auto timer = Timer::schedule(1s, true, [&](Timer& self) {
        if (++count == 2) {
            self.invalidate();
        }
    });

    main.loop->advance(10s);

    EXPECT_EQ(count, 2);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(main.loop->pendingTaskCount(), 0u);
}

TEST_F(TimerTest, InvalidateReleasesTheCallbackAndTheLoopReleasesTheTimer)
{
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    auto timer = Timer::schedule(1s, true, [captured] { ++*captured; });
    // Leaves the callback as the sole owner of the integer, so "watch" expires exactly when the
    // callback is destroyed.
    captured.reset();
    std::weak_ptr<Timer> timerWatch = timer;

    timer->invalidate();
    // A second call must do no harm.
    timer->invalidate();
    EXPECT_TRUE(watch.expired());
    // Drops the last handle without a turn of the loop; the timer can go just if the loop holds no
    // reference either.
    timer.reset();
    EXPECT_TRUE(timerWatch.expired());
}

TEST_F(TimerTest, LoopKeepsAScheduledTimerAliveWithoutAHandle)
{
    int count = 0;
    // The returned handle is dropped at once, so the loop's own reference has to keep the timer
    // going.
    Timer::schedule(1s, true, [&] { ++count; });

    main.loop->advance(3s);

    EXPECT_EQ(count, 3);
}

TEST_F(TimerTest, FireRunsNowAndKeepsARepeatingScheduleButEndsAOneShot)
{
    int repeating = 0;
    int oneShot = 0;
    auto every = Timer::schedule(1s, true, [&] { ++repeating; });
    auto once = Timer::schedule(1s, false, [&] { ++oneShot; });

    every->fire();
    once->fire();
    EXPECT_EQ(repeating, 1);
    EXPECT_EQ(oneShot, 1);
    EXPECT_FALSE(once->isValid());

    main.loop->advance(1s);
    // The extra fire() did not use up the firing due at 1 s, so the repeating timer counts 1 + 1,
    // while the one-shot was spent by it.
    EXPECT_EQ(repeating, 2);
    EXPECT_EQ(oneShot, 1);
}

TEST_F(TimerTest, MovingARepeatingTimersFireDatePausesAndResumesItInPhase)
{
    auto timer = Timer::schedule(1s, true, [&] { firedAt.push_back(elapsed()); });
    main.loop->advance(2500ms);

    timer->setFireDate(start + 3600s);  // paused: half a period was left
    main.loop->advance(7500ms);
    EXPECT_EQ(firedAt, (std::vector<double>{1.0, 2.0}));
    // Moving the date replaces the pending task; a second one would leave the old firing at 3 s in
    // place.
    EXPECT_EQ(main.loop->pendingTaskCount(), 1u);

    // The clock stands at 10 s, so the timer fires at 10.5 and 11.5, and 12.5 is next: the period
    // now counts from the new date.
    timer->setFireDate(main.clock->monotonicNow() + 500ms);  // resumed
    main.loop->advance(2s);
    EXPECT_EQ(firedAt, (std::vector<double>{1.0, 2.0, 10.5, 11.5}));
    EXPECT_EQ(timer->fireDate(), start + 12500ms);
}

TEST_F(TimerTest, MovingAOneShotTimersFireDateFiresItOnceAtTheNewDate)
{
    auto later = Timer::schedule(2s, false, [&] { firedAt.push_back(elapsed()); });
    later->setFireDate(start + 5s);
    EXPECT_EQ(later->fireDate(), start + 5s);
    EXPECT_EQ(main.loop->pendingTaskCount(), 1u);
    main.loop->advance(4s);
    EXPECT_TRUE(firedAt.empty());
    main.loop->advance(2s);
    EXPECT_EQ(firedAt, std::vector<double>{5.0});
    EXPECT_FALSE(later->isValid());

    // The clock is at 6 s. Were the spent timer revived, a firing at 8.0 would show up in the list
    // below.
    later->setFireDate(start + 8s);  // spent: nothing more
    auto overdue = Timer::schedule(10s, false, [&] { firedAt.push_back(elapsed()); });
    overdue->setFireDate(start);  // a past date fires at the loop's next turn
    main.loop->runOnce();
    main.loop->advance(5s);
    EXPECT_EQ(firedAt, (std::vector<double>{5.0, 6.0}));
    EXPECT_EQ(main.loop->pendingTaskCount(), 0u);
}

TEST_F(TimerTest, ZeroRepeatIntervalIsRaisedSoTheLoopStillProgresses)
{
    int count = 0;
    // With a period of zero the timer would be due again at the same instant, and advance() could
    // not get past it. Raised to 100 microseconds, it fires 10 times in 1 ms.
    auto timer = Timer::schedule(0s, true, [&] { ++count; });

    main.loop->advance(1ms);

    EXPECT_EQ(timer->interval(), std::chrono::microseconds(100));
    EXPECT_EQ(count, 10);
}

TEST(TimerRealClockTest, InvalidateFromAnotherThreadStopsARunningTimer)
{
    auto loop = std::make_shared<RunLoop>(SystemClock::shared());
    std::atomic<int> count{0};
    auto timer = Timer::schedule(1ms, true, [&] { ++count; }, loop);
    std::atomic<bool> invalidated{false};
    std::thread worker([&] {
        // Waits for three firings, so that a timer known to be running is the one stopped.
        while (count < 3) {
            std::this_thread::sleep_for(1ms);
        }
        timer->invalidate();
        // Set after invalidate() has returned, so the loop below stops once the timer is invalid.
        invalidated = true;
    });

    EXPECT_TRUE(loop->runUntil([&] { return invalidated.load(); }, testsupport::kPatience));
    worker.join();
    const int atInvalidation = count;
    // Runs on for 30 ms, time for some thirty more firings, to show that none comes.
    loop->runUntil([] { return false; }, 30ms);

    EXPECT_EQ(count, atInvalidation);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop->pendingTaskCount(), 0u);
}

}  // namespace timer_test
}  // namespace fnd
