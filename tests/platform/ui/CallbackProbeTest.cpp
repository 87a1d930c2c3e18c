// Probes of the kit's callback order in situations where the screens rely on the platform's documented
// behaviour: each records the sequence of calls and compares it with the platform's.

#include "LifeCycleRecorder.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewAnimator.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// The inherited recorder logs the calls its screens receive, and take() hands over those since the
// last take, so each comparison covers one step.
class CallbackProbeTest : public uitest::RecordingFixture {};

TEST_F(CallbackProbeTest, AScreenAddedToTheWindowByHandAndOnePushedInsideItBothAppear)
{
    // The login container's view goes straight into the window, beside the root.
    auto login = make("Login");
    auto nav = std::make_shared<ui::NavigationController>(login);
    // Adding the view by hand is enough to load the screen and send both appearance calls at once;
    // the clock is not moved before the check.
    ui.window().addSubview(nav->viewPtr());
    EXPECT_EQ(take(), (Log{"Login.load", "Login.willAppear", "Login.didAppear"}));
    EXPECT_TRUE(nav->isVisible());

    nav->pushViewController(make("Home"), true);
    // The push is animated, so time must pass before the two "did" calls arrive. Entries of the
    // animated change end in a plus sign.
    ui.advance(0.4);
    EXPECT_EQ(take(), (Log{"Home.load", "Login.willDisappear+", "Home.willAppear+", "Login.didDisappear+",
                           "Home.didAppear+"}));

    // Only the screen on top hears of the removal; Login already disappeared when Home was pushed
    // and must not be told again.
    nav->view().removeFromSuperview();
    EXPECT_EQ(take(), (Log{"Home.willDisappear", "Home.didDisappear"}));
    EXPECT_FALSE(nav->isVisible());
}

TEST_F(CallbackProbeTest, ManagedScreensGetNoExtraCallsWhenTheirViewsMove)
{
    auto root = make("Root");
    ui.showRoot(root);
    auto modal = make("Modal");
    root->presentViewController(modal, false);
    ui.settle();
    // Will and did calls interleave: the old screen is told it will go before the new one is told
    // it will come, and its "did" call comes last.
    EXPECT_EQ(take(), (Log{"Root.load", "Root.willAppear", "Root.didAppear", "Modal.load", "Root.willDisappear",
                           "Modal.willAppear", "Modal.didAppear", "Root.didDisappear"}));
    modal->dismissViewController(false);
    ui.settle();
    EXPECT_EQ(take(), (Log{"Modal.willDisappear", "Root.willAppear", "Modal.didDisappear", "Root.didAppear"}));
}

TEST_F(CallbackProbeTest, BackspaceInAnEmptyFieldAsksTheDelegateWithAnEmptyRange)
{
    // Notes each question and agrees to it, so the field is free to carry out the change.
    struct Asked : ui::TextFieldDelegate {
        std::vector<std::pair<ui::TextRange, std::string>> asks;
        bool textFieldShouldChangeCharacters(ui::TextField&, ui::TextRange range, const std::string& text) override
        {
            asks.emplace_back(range, text);
            return true;
        }
    };
    auto field = ui::make<ui::TextField>(ui::Rect{10, 10, 200, 30});
    ui.window().addSubview(field);
    auto delegate = std::make_shared<Asked>();
    field->setDelegate(delegate);
    // Key presses go to the first responder, so without this the delegate would never be asked.
    ASSERT_TRUE(field->becomeFirstResponder());
    ui.pressKey({ui::KeyPress::Key::Backspace, {}});
    ASSERT_EQ(delegate->asks.size(), 1u);
    // There is nothing to delete, yet the delegate is still asked: an empty range at 0 with an
    // empty replacement. Screens that react to backspace depend on that call.
    EXPECT_EQ(delegate->asks[0].first, (ui::TextRange{0, 0}));
    EXPECT_EQ(delegate->asks[0].second, "");
    EXPECT_EQ(field->text(), "");
}

TEST_F(CallbackProbeTest, RemovingAllAnimationsOfAViewsLayerStopsItsViewAnimationsUnfinished)
{
    auto box = ui::make<ui::View>(ui::Rect{0, 0, 50, 50});
    ui.window().addSubview(box);
    std::vector<bool> finished;
    ui::ViewAnimator::shared().animate(1.0, [&] { box->setAlpha(0.2); }, [&](bool done) { finished.push_back(done); });
    ui.advance(0.3);
    // The view's animations were started through the animator, not the layer, but clearing the
    // layer must end them as well and report false.
    box->layer().removeAllAnimations();
    ui.settle();
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_DOUBLE_EQ(ui::ViewAnimator::shared().presentationAlpha(*box), 0.2) << "the model value shows at once";
    // Time passes the end the animation would have had at 1 s; the completion must not run a
    // second time.
    ui.advance(1);
    EXPECT_EQ(finished.size(), 1u);
}

} // namespace

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"

namespace {

// Rows of 44 points; records the order of the table's questions.
struct Rows : ui::TableViewDataSource {
    // Read anew on every count question, so a test can change it and then reload.
    int count = 0;
    Log asked;
    int numberOfRows(ui::TableView&, int) override
    {
        asked.push_back("count");
        return count;
    }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath path) override
    {
        asked.push_back("cell " + std::to_string(path.row));
        return std::make_shared<ui::TableViewCell>();
    }
};

class TableProbeTest : public CallbackProbeTest {
protected:
    // The data source has its initializer in the class, so it already exists when this body hands
    // it to the table.
    TableProbeTest()
    {
        table = ui::make<ui::TableView>(ui::Rect{0, 0, 320, 400});
        table->setDataSource(rows);
        ui.window().addSubview(table);
    }
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<ui::TableView> table;
};

TEST_F(TableProbeTest, ReloadAsksForCountsAtOnceAndForCellsAtTheNextLayout)
{
    rows->count = 2;
    table->reloadData();
    // The table asks for the count inside reloadData but builds no cells yet, so code that runs
    // straight after a reload finds no visible cells.
    EXPECT_EQ(rows->asked, Log{"count"});
    EXPECT_TRUE(table->visibleCells().empty());
    // Cleared so that what follows holds only the questions asked by the layout.
    rows->asked.clear();
    ui.settle();
    EXPECT_EQ(rows->asked, (Log{"cell 0", "cell 1"}));
    EXPECT_EQ(table->visibleCells().size(), 2u);
}

TEST_F(TableProbeTest, AShrunkTableKeepsNoOffsetPastItsEndUnlessAFingerHoldsIt)
{
    rows->count = 30;
    table->reloadData();
    ui.settle();
    // Thirty rows of 44 make 1320 points; less the 400 on screen, the furthest offset is 920, so
    // 680 is valid.
    table->setContentOffset({0, 680});
    ui.settle();
    rows->count = 3;
    table->reloadData();
    ui.settle();
    // Three rows make 132 points, less than the table's height, so the only offset left is 0.
    // Keeping 680 would show an empty table.
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(table->visibleCells().size(), 3u) << "the three rows show";

    rows->count = 30;
    table->reloadData();
    table->setContentOffset({0, 680});
    ui.settle();
    ui.window().touchDown({160, 300});
    // The finger moves 20 points in two steps, which is enough for the table to take the touch as
    // a drag.
    ui.window().touchMove({160, 290});
    ui.window().touchMove({160, 280});
    ASSERT_TRUE(table->isDragging());
    const double held = table->contentOffset().y;
    rows->count = 3;
    table->reloadData();
    // Compared without a settle: the reload itself must not move the content under the finger.
    EXPECT_EQ(table->contentOffset().y, held) << "a dragged table keeps its offset";
    // Ends the touch, so the test does not finish with the table still held.
    ui.window().touchCancel();
}

} // namespace

#include "platform/foundation/Timer.h"
#include "platform/ui/MainClock.h"

namespace {

TEST_F(TableProbeTest, TimersAndDelayedCallsWaitWhileATableIsDraggedAndAnimationsGoOn)
{
    rows->count = 30;
    table->reloadData();
    ui.settle();
    int ticks = 0, delayed = 0, animated = 0;
    auto timer = fnd::Timer::schedule(fnd::seconds(1), true, [&] { ++ticks; });
    // Posted for the default mode only, which does not run during a drag. The main clock's delay
    // below has the same length but is not held back.
    fnd::RunLoop::main()->postAfter(fnd::seconds(0.5), [&] { ++delayed; }, fnd::RunLoop::Mode::Default);
    ui::mainclock::after(0.5, [&] { ++animated; });

    ui.window().touchDown({160, 300});
    ui.window().touchMove({160, 290});
    ui.window().touchMove({160, 280});
    ASSERT_TRUE(table->isDragging());
    // Three firings of the timer and the delayed call all fall due while the finger is down.
    ui.advance(3);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(delayed, 0);
    EXPECT_EQ(animated, 1) << "animation steps run in every mode";

    ui.window().touchUp({160, 280});
    ui.settle();
    EXPECT_FALSE(table->isDragging());
    // The three missed firings are merged into one and not made up one by one.
    EXPECT_EQ(ticks, 1) << "the timer fires once, late, when the finger lifts";
    EXPECT_EQ(delayed, 1);
    ui.advance(1);
    EXPECT_EQ(ticks, 2) << "and keeps its period afterwards";
    timer->invalidate();
}

} // namespace
