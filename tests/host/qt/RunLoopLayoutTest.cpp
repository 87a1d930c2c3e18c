#include "host/qt/HostWindow.h"
#include "host/qt/QtTestApp.h"
#include "host/qt/RunLoopDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "support/UiDriver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace run_loop_layout_test {

struct CountingView : ui::View {
    using View::View;
    void layoutSubviews() override { ++layouts; }
    int layouts = 0;
};

TEST(RunLoopLayoutTest, TheHostLaysOutEveryWindowAfterATurnOfTheLoop)
{
    hosttest::qtApp();
    testsupport::UiDriver ui;
    auto view = ui::make<CountingView>(ui::Rect{0, 0, 100, 100});
    ui.window().addSubview(view);
    ui.settle();
    const int before = view->layouts;
    qthost::RunLoopDriver driver(fnd::RunLoop::main(), {});
    view->setFrame({0, 0, 120, 100}); // a size change asks for layout
    bool ran = false;
    fnd::RunLoop::main()->post([&] { ran = true; });
    for (int i = 0; i < 20 && !ran; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(ran);
    EXPECT_EQ(view->layouts, before + 1) << "laid out once, without the test's settle()";
}

// A turn that arms a timer for later (as a repeating timer does each time it fires) is one pass of the event
// loop, and what it posts for now still runs in a turn of its own.
TEST(RunLoopLayoutTest, WorkATurnPostsNeedsNoSecondPassForItsWakeUp)
{
    hosttest::qtApp();
    testsupport::UiDriver ui;
    ui.settle();
    qthost::RunLoopDriver driver(fnd::RunLoop::main(), {});
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    const int before = driver.turns();
    fnd::RunLoop::main()->post([] { fnd::RunLoop::main()->postAfter(std::chrono::hours(1), [] {}); });
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(driver.turns(), before + 1);

    bool followed = false;
    fnd::RunLoop::main()->post([&] { fnd::RunLoop::main()->post([&] { followed = true; }); });
    for (int i = 0; i < 20 && !followed; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(followed);
}

// The driver's timer can go off before its task is due (the loop's clock is the test's own here, standing still,
// as a coarse timer fires a little early): such a turn runs nothing and so refreshes nothing; the turn that runs
// the task refreshes the screen once.
TEST(RunLoopLayoutTest, ATurnThatRanNothingRefreshesNothing)
{
    hosttest::qtApp();
    testsupport::UiDriver ui;
    ui.settle();
    int refreshes = 0;
    qthost::RunLoopDriver driver(fnd::RunLoop::main(), [&] { ++refreshes; });
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    bool ticked = false;
    fnd::RunLoop::main()->postAfter(std::chrono::milliseconds(5), [&] { ticked = true; });
    const int turnsBefore = driver.turns(), refreshesBefore = refreshes;
    while (driver.turns() < turnsBefore + 3) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(ticked);
    EXPECT_EQ(refreshes, refreshesBefore) << "turns with nothing due refreshed the screen";

    ui.clock().advance(std::chrono::milliseconds(5));
    const int turnsNow = driver.turns();
    while (!ticked || driver.turns() == turnsNow) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(refreshes, refreshesBefore + 1);
}

// At rest the driver holds one timer, for the next due task, rounded up to whole milliseconds (rounded down, it
// would go off before the task and wake the loop twice for it), and none once nothing is due.
TEST(RunLoopLayoutTest, TheTurnsTimerIsArmedForTheNextDueTaskAndNoEarlier)
{
    hosttest::qtApp();
    testsupport::UiDriver ui;
    ui.settle();
    qthost::RunLoopDriver driver(fnd::RunLoop::main(), {});
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(driver.armedMilliseconds(), -1) << "nothing due, nothing armed";
    bool ticked = false;
    const int turns = driver.turns();
    fnd::RunLoop::main()->post([&] {
        fnd::RunLoop::main()->postAfter(std::chrono::microseconds(1500), [&] { ticked = true; });
    });
    while (driver.turns() == turns) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(driver.armedMilliseconds(), 2);
    EXPECT_FALSE(driver.framesRunning());
    ui.clock().advance(std::chrono::microseconds(1500));
    while (!ticked) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(driver.armedMilliseconds(), -1);
}

// Drivers made and destroyed while a worker keeps posting (each post wakes the driver from the worker's thread,
// and one wake-up waits in Qt's queue when the driver goes): no wake-up reaches a destroyed driver, whether it
// was still in the worker's hands or already queued. (A sanitized build reports a touch of the freed driver.)
TEST(RunLoopLayoutTest, AWakeUpPostedAsTheDriverGoesNeverReachesIt)
{
    hosttest::qtApp();
    testsupport::UiDriver ui;
    ui.settle();
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    std::thread worker([&] {
        while (!stop) {
            fnd::RunLoop::main()->post([] {});
            ++posted;
        }
    });
    for (int round = 0; round < 200; ++round) {
        auto driver = std::make_unique<qthost::RunLoopDriver>(fnd::RunLoop::main(), std::function<void()>{});
        const int before = posted;
        while (posted < before + 5) std::this_thread::yield(); // a wake-up is on its way
        driver.reset();
        QCoreApplication::processEvents(); // what was queued for it goes with it
    }
    stop = true;
    worker.join();
    qthost::RunLoopDriver last(fnd::RunLoop::main(), {});
    bool ran = false;
    fnd::RunLoop::main()->post([&] { ran = true; });
    for (int i = 0; i < 50 && !ran; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(ran) << "a driver made afterwards still runs the loop";
}

// A task that posts its next step runs one step a turn, and what Qt has waiting (here a queued call, as input
// would be) is handled between steps, even when a worker's many posts each asked the host to wake up.
TEST(RunLoopLayoutTest, ATaskPostingItsNextStepYieldsToQtBetweenSteps)
{
    hosttest::qtApp();
    testsupport::UiDriver ui;
    ui.settle();
    qthost::RunLoopDriver driver(fnd::RunLoop::main(), {});
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    auto loop = fnd::RunLoop::main();
    constexpr int kSteps = 50;
    int steps = 0;
    std::function<void()> step = [&] {
        if (++steps < kSteps) loop->post(step);
    };
    std::thread([&] {
        for (int i = 0; i < 100; ++i) loop->post([] {});
    }).join();
    loop->post(step);
    QObject receiver;
    int stepsSeenByQt = -1;
    QMetaObject::invokeMethod(&receiver, [&] { stepsSeenByQt = steps; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_LE(steps, 2) << "one pass of Qt's event loop runs a turn, not every step";
    for (int i = 0; i < 10 * kSteps && steps < kSteps; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(steps, kSteps);
    EXPECT_GE(stepsSeenByQt, 0);
    EXPECT_LT(stepsSeenByQt, kSteps) << "Qt's queued call waited for the whole chain";
}

struct GrowingRows : ui::TableViewDataSource {
    int rows = 0;
    int numberOfRows(ui::TableView&, int) override { return rows; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath) override
    {
        return ui::make<ui::TableViewCell>();
    }
};

void click(QWidget& w, QPointF at)
{
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, w.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    }
}

TEST(RunLoopLayoutTest, ATouchHandlerThatReloadsATableShowsItsCellsInTheNextFrame)
{
    hosttest::qtApp();
    testsupport::UiDriver ui;
    auto rows = std::make_shared<GrowingRows>();
    auto table = ui::make<ui::TableView>(ui::Rect{0, 100, 320, 400});
    table->setDataSource(rows);
    auto button = ui::make<ui::Button>(ui::Rect{0, 0, 100, 50});
    button->addTarget([&](ui::Control&) { rows->rows = 5; table->reloadData(); }, ui::TouchUpInside);
    ui.window().addSubview(table);
    ui.window().addSubview(button);
    ui.settle();
    qthost::HostWindow window;
    qthost::RunLoopDriver driver(fnd::RunLoop::main(), {});
    click(window, {50, 25}); // posts no run-loop work
    EXPECT_EQ(table->visibleCells().size(), 5u) << "laid out after the input event";
    rows->rows = 3;
    table->reloadData(); // changed outside any input: the next paint lays it out
    window.grab();
    EXPECT_EQ(table->visibleCells().size(), 3u);
}

}  // namespace run_loop_layout_test
