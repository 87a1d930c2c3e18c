// The home screen left alone does no work between the turns of its banner: the run loop has nothing due,
// and the host that drives it neither repaints nor runs its frame clock; an animation brings frames back
// only while it runs.

#include "HomeScreenTest.h"

#include "host/qt/RunLoopDriver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewAnimator.h"

#include <QCoreApplication>

namespace hometest {
namespace home_idle_test {

class HomeIdleTest : public HomeScreenTest {
protected:
    // True when no task of the main loop comes due within `seconds` of virtual time.
    bool nothingDueWithin(double seconds)
    {
        const auto due = fnd::RunLoop::main()->nextDueTime();
        return !due || *due > driver().clock().monotonicNow() + fnd::seconds(seconds);
    }
    // Shows the home screen and lets its appearance settle: the requests come and go, and the clock stops
    // just after a turn of the banner (which turns every MainViewController::kTurnInterval seconds).
    void showSettledHome()
    {
        showHome();
        driver().advance(30);
        for (int i = 0; i < 200 && !nothingDueWithin(2); ++i) driver().advanceToNextEvent();
    }
    // Lets Qt deliver whatever it has, without waiting for anything to come.
    static void deliverPending()
    {
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    }
    // Lets Qt deliver events, waiting for each, until `done` or 200 events.
    static void deliverUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 200 && !done(); ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

TEST_F(HomeIdleTest, TwoIdleSecondsOnTheHomeScreenWakeNothingAndPaintNothing)
{
    showSettledHome();
    ASSERT_TRUE(nothingDueWithin(2)) << "a timer of the home screen keeps firing with nothing on the screen changing";

    int paints = 0;
    qthost::RunLoopDriver host(fnd::RunLoop::main(), [&] { ++paints; });
    deliverPending();
    const int paintsBefore = paints;
    const int turnsBefore = host.turns();
    EXPECT_FALSE(host.framesRunning());

    driver().clock().advance(fnd::seconds(2)); // two idle seconds on the virtual clock
    deliverPending();
    EXPECT_EQ(host.turns(), turnsBefore);
    EXPECT_EQ(paints, paintsBefore);
    EXPECT_FALSE(host.framesRunning());
}

TEST_F(HomeIdleTest, AnAnimationPaintsFramesWhileItRunsAndStopsThemWhenItEnds)
{
    showSettledHome();
    int paints = 0;
    qthost::RunLoopDriver host(fnd::RunLoop::main(), [&] { ++paints; });
    deliverPending();
    ASSERT_FALSE(host.framesRunning());

    ui::ViewAnimator::shared().animate(0.5, [&] { home->view().setAlpha(0.5); });
    ASSERT_TRUE(ui::ViewAnimator::shared().animating());
    const int before = paints;
    // The animation's end is a task of the loop: the host wakes for it, and paints frames meanwhile.
    deliverUntil([&] { return paints >= before + 3; });
    EXPECT_GE(paints, before + 3) << "frames painted while the animation runs";
    EXPECT_TRUE(host.framesRunning());

    driver().advance(1); // the animation ends on the virtual clock
    ASSERT_FALSE(ui::ViewAnimator::shared().animating());
    deliverUntil([&] { return !host.framesRunning(); });
    EXPECT_FALSE(host.framesRunning()) << "the frame clock stops with the last animation";
}

}  // namespace home_idle_test
} // namespace hometest
