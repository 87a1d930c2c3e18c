#include "host/qt/QtTestApp.h"
#include "host/qt/RunLoopDriver.h"
#include "support/UiDriver.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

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

} // namespace
