/*
 * Checks the order and the moment of the life-cycle calls when controllers become root, are
 * pushed, popped, replaced, presented or dismissed. Controllers from make() write into one shared
 * log, and take() returns and empties it, so an expectation covers only the steps since the last
 * take; a "+" marks an animated call. Will-calls are in the log as soon as a change is asked for,
 * while did-calls need ui.settle(), or ui.advance() past the end of an animation. The destroy
 * entries show when the last owner lets a controller go.
 */
#include "LifeCycleRecorder.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

using Log = std::vector<std::string>;

namespace life_cycle_test {

class LifeCycleTest : public uitest::RecordingFixture {};

// The arriving controller's view loads before the leaving one hears willDisappear; controllers dropped from
// the middle of a stack go without appearance calls.
TEST_F(LifeCycleTest, RootAppearsWithDidCallOnTheNextTurn)
{
    auto a = make("A");
    ui.window().setRootViewController(a);
    EXPECT_EQ(take(), (Log{"A.load", "A.willAppear"}));
    ui.settle();
    EXPECT_EQ(take(), (Log{"A.didAppear"}));
}

TEST_F(LifeCycleTest, AnimatedPushAndPopRunDidCallsWhenTheSlideEnds)
{
    auto nav = ui.showInNavigation(make("A"));
    // Throws away the calls of A's own first appearance, so the next take starts with the push.
    take();
    nav->pushViewController(make("B"), true);
    EXPECT_EQ(take(), (Log{"B.load", "A.willDisappear+", "B.willAppear+"}));
    // Still inside the slide; the next 0.2 seconds bring the total to 0.4 and pass its end.
    ui.advance(0.2);
    EXPECT_TRUE(take().empty()) << "did-calls wait for the end of the transition";
    ui.advance(0.2);
    EXPECT_EQ(take(), (Log{"A.didDisappear+", "B.didAppear+"}));

    nav->popViewController(true);
    EXPECT_EQ(take(), (Log{"B.willDisappear+", "A.willAppear+"}));
    ui.advance(0.4);
    // The test keeps no pointer to B, so B lives just as long as the transition needs it and goes
    // after its own didDisappear.
    EXPECT_EQ(take(), (Log{"B.didDisappear+", "A.didAppear+", "B.destroy"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(LifeCycleTest, PopToRootSkipsControllersInBetween)
{
    auto nav = ui.showInNavigation(make("A"));
    nav->pushViewController(make("B"), false);
    nav->pushViewController(make("C"), false);
    ui.settle();
    take();
    auto popped = nav->popToRootViewController(false);
    ASSERT_EQ(popped.size(), 2u);
    // The returned list holds B and C and would keep both alive. Once it is cleared, B has no
    // owner left and goes at once, while C is kept by the running change until its didDisappear.
    popped.clear();
    ui.settle();
    EXPECT_EQ(take(), (Log{"C.willDisappear", "A.willAppear", "B.destroy", "C.didDisappear", "A.didAppear",
                           "C.destroy"}));
}

TEST_F(LifeCycleTest, PopToControllerAndFindByClass)
{
    auto nav = ui.showInNavigation(make("A"));
    auto b = make("B");
    nav->pushViewController(b, false);
    nav->pushViewController(make("C"), false);
    nav->pushViewController(make("D"), false);
    ui.settle();
    // All four controllers have this class, so the search from the bottom finds A and the one from
    // the top finds D.
    EXPECT_EQ(static_cast<uitest::RecordingController*>(nav->firstOfClass<uitest::RecordingController>())->name(), "A");
    EXPECT_EQ(static_cast<uitest::RecordingController*>(nav->lastOfClass<uitest::RecordingController>())->name(), "D");
    take();
    nav->popToViewController(b.get(), false);
    ui.settle();
    // C lies between D and B: it is dropped without an appearance call and goes before the
    // did-calls. D, which was on screen, goes last.
    EXPECT_EQ(take(), (Log{"D.willDisappear", "B.willAppear", "C.destroy", "D.didDisappear", "B.didAppear",
                           "D.destroy"}));
}

TEST_F(LifeCycleTest, SetStackKeepingTheTopCallsNothingAndInsertBelowIsSilent)
{
    auto nav = ui.showInNavigation(make("A"));
    // Kept in a variable because the same object has to be the top of the new stack below; a new
    // controller named B would count as a change of screen.
    auto b = make("B");
    nav->pushViewController(b, false);
    ui.settle();
    take();
    // B stays on top, so no appearance call is due. A is no longer in the stack and is destroyed;
    // X takes its place without loading its view.
    nav->setViewControllers({make("X"), b}, false);
    // Goes between X and B, which makes the stack X, Y, B. Its view is loaded only when the pop
    // uncovers it.
    nav->insertBelowTop(make("Y"));
    ui.settle();
    EXPECT_EQ(take(), (Log{"A.destroy"}));
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    nav->popViewController(false);
    ui.settle();
    // No B.destroy here, because the variable b still holds that controller.
    EXPECT_EQ(take(), (Log{"Y.load", "B.willDisappear", "Y.willAppear", "B.didDisappear", "Y.didAppear"}));
}

TEST_F(LifeCycleTest, ReplaceTopAppearsNewAndDropsOld)
{
    auto nav = ui.showInNavigation(make("A"));
    nav->pushViewController(make("B"), false);
    ui.settle();
    take();
    nav->replaceTopViewController(make("C"), false);
    ui.settle();
    // A, below the replaced controller, hears nothing, and the stack still counts two. B is
    // destroyed after its didDisappear.
    EXPECT_EQ(take(), (Log{"C.load", "B.willDisappear", "C.willAppear", "B.didDisappear", "C.didAppear",
                           "B.destroy"}));
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(LifeCycleTest, ModalPresentAndDismissWithCompletion)
{
    auto nav = ui.showInNavigation(make("A"));
    take();
    bool presented = false, dismissed = false;
    auto top = nav->topViewController();
    top->presentViewController(make("M"), true, [&] { presented = true; });
    EXPECT_EQ(take(), (Log{"M.load", "A.willDisappear+", "M.willAppear+"}));
    EXPECT_FALSE(presented);
    // Passes the end of the animation; the completion has run by then, and not at the time of the
    // call.
    ui.advance(0.4);
    EXPECT_TRUE(presented);
    // As on the platform, the presented screen has appeared before the presenter has disappeared.
    EXPECT_EQ(take(), (Log{"M.didAppear+", "A.didDisappear+"}));
    ASSERT_EQ(ui.presentedChain().size(), 1u);
    // The presentation was asked of A, but the navigation controller that contains A is the one
    // named as presenter.
    EXPECT_EQ(ui.presentedChain()[0]->presentingViewController(), nav.get());

    ui.presentedChain()[0]->dismissViewController(true, [&] { dismissed = true; });
    EXPECT_EQ(take(), (Log{"M.willDisappear+", "A.willAppear+"}));
    ui.advance(0.4);
    EXPECT_TRUE(dismissed);
    // Only the presentation owned M, so M is destroyed once it has disappeared.
    EXPECT_EQ(take(), (Log{"M.didDisappear+", "A.didAppear+", "M.destroy"}));
    EXPECT_TRUE(ui.presentedChain().empty());
    EXPECT_TRUE(nav->view().window() != nullptr) << "the presenter's view is back in the window";
}

TEST_F(LifeCycleTest, PresentedChainDismissesFromItsRoot)
{
    ui.showRoot(make("A"));
    auto m = make("M");
    auto n = make("N");
    ui.window().rootViewController()->presentViewController(m, false);
    ui.settle();
    m->presentViewController(n, false);
    ui.settle();
    ASSERT_EQ(ui.presentedChain(), (std::vector<ui::ViewController*>{m.get(), n.get()}));
    EXPECT_EQ(ui.topController(), n.get());
    take();
    // The test's own pointers would keep M and N from being destroyed. Until the dismissal the
    // chain of presentations keeps them alive.
    m.reset();
    n.reset();
    // Asked of the root, this takes down both M and N, not just the topmost.
    ui.window().rootViewController()->dismissViewController(false);
    ui.settle();
    EXPECT_TRUE(ui.presentedChain().empty());
    const Log calls = take();
    // Four appearance calls and two destroys. The order of the two destroys is left open, so they
    // are looked for one by one.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(Log(calls.begin(), calls.begin() + 4),
              (Log{"N.willDisappear", "A.willAppear", "N.didDisappear", "A.didAppear"}))
        << "the covered controller in the middle neither appears nor disappears";
    EXPECT_NE(std::find(calls.begin(), calls.end(), "M.destroy"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "N.destroy"), calls.end());
}

TEST_F(LifeCycleTest, RootSwapFadesOverThreeQuartersOfASecond)
{
    ui.showRoot(make("A"));
    take();
    ui.window().transitionToRootViewController(make("B"));
    EXPECT_EQ(take(), (Log{"B.load", "A.willDisappear+", "B.willAppear+"}));
    // Just short of the 0.75 seconds of the fade; the further 0.06 makes 0.76 and passes its end.
    ui.advance(0.7);
    EXPECT_TRUE(take().empty());
    ui.advance(0.06);
    EXPECT_EQ(take(), (Log{"A.didDisappear+", "B.didAppear+", "A.destroy"}));
}

// A screen that is only its title asks for the colour of the plain view it makes; a screen that builds its own
// view keeps that view's colour.
TEST(PlainViewTest, ThePlainViewTakesItsColourBeforeOrAfterLoadingAndABuiltViewKeepsItsOwn)
{
    testsupport::UiDriver ui;
    const ui::Color white = ui::Color::whiteColor();
    auto before = std::make_shared<ui::ViewController>();
    before->setPlainViewColor(white);
    // Asking for the colour must not load the view; the colour is kept until view() makes it.
    EXPECT_FALSE(before->isViewLoaded());
    EXPECT_EQ(before->view().backgroundColor(), white);
    auto after = std::make_shared<ui::ViewController>();
    // Calling view() loads the plain view, which is clear at first. The colour set afterwards has
    // to reach this existing view.
    EXPECT_TRUE(after->view().backgroundColor().isClear());
    after->setPlainViewColor(white);
    EXPECT_EQ(after->view().backgroundColor(), white);

    // Sets a view of its own in loadView(), so the colour asked for the plain view must not touch
    // it.
    struct Built : ui::ViewController {
        void loadView() override
        {
            auto root = ui::make<ui::View>(ui::Rect{0, 0, 320, 568});
            root->setBackgroundColor(ui::Color::gray());
            setView(root);
        }
    };
    for (bool loadedFirst : {false, true}) {
        auto built = std::make_shared<Built>();
        // Called only to load the view, so that the colour is asked for after loading in one round
        // and before it in the other.
        if (loadedFirst) built->view();
        built->setPlainViewColor(white);
        EXPECT_EQ(built->view().backgroundColor(), ui::Color::gray());
    }
}

}  // namespace life_cycle_test
