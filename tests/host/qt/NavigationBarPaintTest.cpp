#include "host/qt/QtFontMetrics.h"
#include "platform/ui/NavigationController.h"
#include "support/HostScreenRendering.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

namespace {

// Dark pixels inside `r` (points) of a picture rendered at two pixels a point.
int ink(const QImage& img, ui::Rect r)
{
    int count = 0;
    for (int y = int(r.minY() * 2); y < int(r.maxY() * 2); ++y)
        for (int x = int(r.minX() * 2); x < int(r.maxX() * 2); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++count;
    return count;
}

TEST(NavigationBarPaintTest, TheBarIsPaintedWithTheTitleAndTheBackButton)
{
    hosttest::qtApp();
    testsupport::UiDriver driver;
    ui::FontMetrics::install(std::make_shared<qthost::QtFontMetrics>());
    auto root = std::make_shared<ui::ViewController>();
    root->setTitle("Lessons");
    root->view().setBackgroundColor(ui::Color::whiteColor());
    auto nav = std::make_shared<ui::NavigationController>(root);
    driver.showRoot(nav);
    const ui::Rect title{100, 0, 120, ui::NavigationBar::kHeight};
    EXPECT_GT(ink(testsupport::renderScreen(), title), 80) << "the title has ink";

    auto next = std::make_shared<ui::ViewController>();
    next->setTitle("练习");
    next->view().setBackgroundColor(ui::Color::whiteColor());
    nav->pushViewController(next, false);
    driver.advance(0.1);
    const QImage pushed = testsupport::renderScreen();
    EXPECT_GT(ink(pushed, title), 40) << "the Chinese title has ink";
    int backInk = 0;
    for (int y = 10; y < 34; ++y)
        for (int x = 10; x < 70; ++x) backInk += qBlue(pushed.pixel(2 * x, 2 * y)) > 200 && qRed(pushed.pixel(2 * x, 2 * y)) < 120;
    EXPECT_GT(backInk, 20) << "the back button's blue title";

    nav->setNavigationBarHidden(true);
    driver.settle();
    EXPECT_EQ(ink(testsupport::renderScreen(), title), 0) << "a hidden bar paints nothing";
    ui::FontMetrics::install(nullptr);
}

} // namespace
