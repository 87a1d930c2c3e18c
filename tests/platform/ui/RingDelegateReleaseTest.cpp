/*
 * Shows what becomes of a screen that is the delegate of its own progress rings. The screen holds
 * the rings, and each ring holds the screen, which is a cycle of strong references. Each run
 * pushes such a screen onto a navigation stack, pops it and asks a weak pointer whether it has
 * gone. It must go if it cleared the delegates on disappearing and must stay if it did not.
 */
#include "platform/ui/NavigationController.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

namespace ring_delegate_release_test {

// A practice-like screen that is the delegate of its own rings; the rings hold their delegate strongly,
// so the screen must clear them when it disappears or it is never released.
class RingScreen : public ui::ViewController, public CircularProgressDelegate {
public:
    explicit RingScreen(bool clearsOnDisappear) : clears_(clearsOnDisappear) {}
    void circularProgressFinishedWithID(const std::string&) override {}

protected:
    void viewDidLoad() override
    {
        for (const char* id : {"playProgress", CircularProgress::kRecordProgressID}) {
            auto ring = ui::make<CircularProgress>(ui::Rect{0, 0, 60, 60}, ui::Color::blue(), 3, id);
            // shared_from_this() needs a shared_ptr that already owns the screen, so this belongs
            // here and not in the constructor. The cast keeps shared ownership, and that closes
            // the cycle.
            ring->setDelegate(std::dynamic_pointer_cast<CircularProgressDelegate>(shared_from_this()));
            view().addSubview(ring);
            rings_.push_back(ring);
        }
        // The last ring runs for 3 seconds but the screen is popped after about one, so it is
        // still running when the screen disappears.
        rings_.back()->setDuration(3);
        rings_.back()->start();
    }
    void viewDidDisappear(bool) override
    {
        if (!clears_) return;
        for (auto& ring : rings_) {
            ring->stop();
            ring->setDelegate(nullptr);
        }
    }

private:
    bool clears_;
    std::vector<std::shared_ptr<CircularProgress>> rings_;
};

TEST(RingDelegateReleaseTest, AScreenThatClearsItsRingsDelegatesIsReleasedAfterItIsPopped)
{
    for (const bool clears : {true, false}) {
        testsupport::UiDriver ui;
        auto nav = ui.showInNavigation(std::make_shared<ui::ViewController>());
        // Weak, so the test does not keep the screen alive itself. The block below drops the
        // test's own strong pointer before the pop.
        std::weak_ptr<ui::ViewController> watched;
        {
            auto screen = std::make_shared<RingScreen>(clears);
            watched = screen;
            nav->pushViewController(screen, true);
        }
        // Lets the animated push finish before the pop begins; the second wait does the same for
        // the pop, so that the screen has disappeared when it is checked.
        ui.advance(1);
        nav->popViewController(true);
        ui.advance(1);
        EXPECT_EQ(watched.expired(), clears) << (clears ? "cleared delegates let the screen go"
                                                         : "the rings keep an uncleared screen alive");
        // `leaked` keeps the screen and its rings alive through the loop. When it goes out of
        // scope, no ring holds the screen any more.
        if (auto leaked = watched.lock()) // break the cycle the test made on purpose
            for (auto* ring : std::vector<ui::View*>{leaked->view().subviews()[0].get(), leaked->view().subviews()[1].get()})
                static_cast<CircularProgress*>(ring)->setDelegate(nullptr);
    }
}

}  // namespace ring_delegate_release_test
