/*
 * Moves a simulated clock by hand and checks what view animations, layer animations, timers and
 * the display link report at chosen moments. A test starts an animation, then calls the driver's
 * advance or settle, and compares the presented value, the model value and the callbacks logged so
 * far. The model takes its final value when the animation is set up, while the presented value
 * follows the clock. The view animator is one shared object, so an animation left running outlives
 * its test until a new driver is built.
 */
#include "platform/foundation/Timer.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/ViewAnimator.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

using ui::Rect;

namespace animation_test {

// Members are built in this order and destroyed in reverse, so the driver exists before the view
// and outlives it. Each test gets a new driver and a new view, but the animator is the same object
// throughout.
class AnimationTest : public ::testing::Test {
protected:
    testsupport::UiDriver ui;
    ui::ViewAnimator& animator = ui::ViewAnimator::shared();
    std::shared_ptr<ui::View> view = ui::make<ui::View>(Rect{0, 0, 100, 100});
};

TEST_F(AnimationTest, ModelChangesAtOnceAndCompletionRunsOnTheClock)
{
    std::vector<bool> done;
    ui::AnimationOptions linear;
    // With a linear curve the presented value is the elapsed share of the way, so it can be worked
    // out: 0.25 s of 1 s puts x at 25 of 100 and alpha at 0.75.
    linear.curve = ui::AnimationCurve::Linear;
    animator.animate(1.0, [&] { view->setFrame({100, 0, 100, 100}); view->setAlpha(0); },
                     [&](bool finished) { done.push_back(finished); }, linear);
    EXPECT_EQ(view->frame().minX(), 100) << "the model value changes at once";
    EXPECT_TRUE(done.empty()) << "never synchronous";
    ui.advance(0.25);
    EXPECT_NEAR(animator.presentationFrame(*view).minX(), 25, 1e-6);
    EXPECT_NEAR(animator.presentationAlpha(*view), 0.75, 1e-6);
    // 0.25 + 0.75 reaches the duration exactly, and the completion must run within this same
    // advance.
    ui.advance(0.75);
    EXPECT_EQ(done, std::vector<bool>{true});
    EXPECT_FALSE(animator.isAnimating(*view));
    EXPECT_EQ(animator.presentationFrame(*view).minX(), 100);
}

TEST_F(AnimationTest, ZeroDurationStillCompletesOnTheNextTurnAndDelayCounts)
{
    bool done = false;
    animator.animate(0, [&] { view->setAlpha(0.5); }, [&](bool) { done = true; });
    // Even with no time to wait, the completion is held back until animate has returned, so a
    // caller can finish its own work first.
    EXPECT_FALSE(done);
    ui.settle();
    EXPECT_TRUE(done);

    done = false;
    ui::AnimationOptions delayed;
    delayed.delay = 0.5;
    animator.animate(0.3, [&] { view->setAlpha(1); }, [&](bool) { done = true; }, delayed);
    // The delay of 0.5 and the duration of 0.3 put the end at 0.8 s. The steps land at 0.4 (still
    // in the delay), 0.79 (just short of the end) and 0.81 (just past it).
    ui.advance(0.4);
    EXPECT_NEAR(animator.presentationAlpha(*view), 0.5, 1e-6) << "nothing moves during the delay";
    ui.advance(0.39);
    EXPECT_FALSE(done);
    ui.advance(0.02);
    EXPECT_TRUE(done);
}

TEST_F(AnimationTest, InterruptedAnimationReportsNotFinished)
{
    std::vector<std::string> log;
    animator.animate(1.0, [&] { view->setAlpha(0); }, [&](bool f) { log.push_back(f ? "first done" : "first cut"); });
    ui.advance(0.5);
    ui::AnimationOptions fromHere;
    fromHere.beginFromCurrentState = true;
    fromHere.curve = ui::AnimationCurve::Linear;
    // Read before the second animate call, which replaces the running animation. The first one
    // uses the default curve, so the value is taken from the screen instead of being assumed to be
    // 0.5.
    const double midway = animator.presentationAlpha(*view);
    animator.animate(1.0, [&] { view->setAlpha(1); }, [&](bool f) { log.push_back(f ? "second done" : "second cut"); },
                     fromHere);
    EXPECT_NEAR(animator.presentationAlpha(*view), midway, 1e-6) << "starts from what is on screen";
    // Settling delivers the first completion but does not finish the second animation, so there is
    // one entry in the log.
    ui.settle();
    EXPECT_EQ(log, std::vector<std::string>{"first cut"});
    animator.removeAnimations(*view);
    ui.settle();
    EXPECT_EQ(log, (std::vector<std::string>{"first cut", "second cut"}));
    EXPECT_EQ(animator.presentationAlpha(*view), 1) << "removed animations leave the model value";
}

// A test that ends with an animation under way leaves nothing to the next: a new driver drops it, with what its
// completion holds, and never runs that completion.
TEST(AnimationResetTest, ANewStartDropsAnimationsLeftRunningWithWhatTheirCompletionsHold)
{
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> heldWeak = held;
    bool completed = false;
    auto view = ui::make<ui::View>(Rect{0, 0, 100, 100});
    {
        testsupport::UiDriver first;
        // The closure takes over the only strong reference, so the weak pointer expires exactly
        // when the animator destroys the completion.
        ui::ViewAnimator::shared().animate(1.0, [&] { view->setAlpha(0); },
                                           [held = std::move(held), &completed](bool) { completed = true; });
        first.advance(0.5);
    }
    testsupport::UiDriver next;
    EXPECT_TRUE(heldWeak.expired());
    EXPECT_FALSE(ui::ViewAnimator::shared().animating());
    EXPECT_FALSE(ui::ViewAnimator::shared().isAnimating(*view));
    // The animation had 0.5 s left; a full second would expose a completion that was still
    // scheduled.
    next.advance(1);
    EXPECT_FALSE(completed);
}

TEST_F(AnimationTest, LayerAnimationsCallStartAndStopAndFillForwards)
{
    auto ring = std::make_shared<ui::ShapeLayer>();
    ring->strokeEnd = 0;
    std::vector<std::string> log;
    auto grow = ui::LayerAnimation::basic("strokeEnd", 0.0, 1.0, 2.0);
    // Both settings matter here: the animation stays attached after its end, and while attached it
    // goes on supplying its last value.
    grow->removedOnCompletion = false;
    grow->fillForwards = true;
    grow->onStart = [&] { log.push_back("start"); };
    grow->onStop = [&](bool f) { log.push_back(f ? "stop finished" : "stop cut"); };
    ring->addAnimation(grow, "grow");
    EXPECT_TRUE(log.empty());
    ui.settle();
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    ui.advance(1.0);
    EXPECT_NEAR(ring->presentationValue("strokeEnd"), 0.5, 1e-6);
    // This brings the total to 2.5 s, past the 2 s duration, so the end value seen below comes
    // from the fill and not from a running animation.
    ui.advance(1.5);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "stop finished"}));
    EXPECT_EQ(ring->presentationValue("strokeEnd"), 1.0) << "fill forwards keeps the end value";
    EXPECT_EQ(ring->strokeEnd, 0.0) << "the model is untouched";

    auto spin = ui::LayerAnimation::keyframes("opacity", {1, 0, 1}, {}, 1.0);
    spin->repeatCount = ui::LayerAnimation::kForever;
    spin->onStop = [&](bool f) { log.push_back(f ? "spin finished" : "spin cut"); };
    ring->addAnimation(spin, "blink");
    // Each cycle goes 1, 0, 1 in one second, so 10.5 s is the middle of the eleventh cycle, where
    // the value is 0.
    ui.advance(10.5);
    EXPECT_NEAR(ring->presentationValue("opacity"), 0, 1e-6);
    ring->removeAllAnimations();
    // No settle comes between, so onStop has to be called during the removal itself.
    EXPECT_EQ(log.back(), "spin cut");
    // The filled animation was removed too, and the presented value falls back to the model's 0.
    EXPECT_EQ(ring->presentationValue("strokeEnd"), 0.0);
}

TEST_F(AnimationTest, TimersDelaysAndDisplayLinkFireInTimeOrder)
{
    std::vector<std::string> log;
    // Times are logged relative to this moment, so the test does not depend on where the clock
    // stands.
    const double start = ui::mainclock::now();
    auto stamp = [&](const std::string& what) {
        char t[16];
        std::snprintf(t, sizeof t, "%.2f", ui::mainclock::now() - start);
        log.push_back(what + "@" + t);
    };
    auto timer = fnd::Timer::schedule(fnd::seconds(0.5), true, [&] { stamp("timer"); });
    ui::mainclock::after(0.5, [&] { stamp("delay"); });
    const auto cancelled = ui::mainclock::after(0.7, [&] { stamp("cancelled"); });
    // The inner delay counts from the moment the outer call runs: 0.6 + 0.1 = 0.7. It is queued
    // while the clock is already advancing and must still fire within the same advance.
    ui::mainclock::after(0.6, [&] {
        stamp("outer");
        ui::mainclock::after(0.1, [&] { stamp("inner"); });
    });
    ui::mainclock::cancel(cancelled);
    ui.advance(1.0);
    // Timer and delay are both due at 0.50 and fire in the order they were scheduled. The
    // cancelled call would have been stamped at 0.70.
    EXPECT_EQ(log, (std::vector<std::string>{"timer@0.50", "delay@0.50", "outer@0.60", "inner@0.70", "timer@1.00"}));
    // Stops the repeating timer before the clock moves again, so that it adds no more stamps.
    timer->invalidate();

    int ticks = 0;
    ui::DisplayLink link([&](double) { ++ticks; }, 6);
    link.start();
    ui.advance(1.0);
    EXPECT_EQ(ticks, 10) << "frame interval 6 on the 60 Hz clock gives 10 Hz";
    link.paused = true;
    ui.advance(1.0);
    EXPECT_EQ(ticks, 10);
}

}  // namespace animation_test
