/*
 * Paints a navigation stack through the fixture and measures pixels in the bar: dark ink where the
 * title stands, blue for the back button, and no ink there once the bar is hidden.
 */
#include "platform/ui/NavigationController.h"

#include "PaintFixture.h"

namespace navigation_bar_paint_test {

class NavigationBarPaintTest : public hosttest::PaintFixture {
protected:
    std::shared_ptr<ui::ViewController> screen(const std::string& title)
    {
        auto c = std::make_shared<ui::ViewController>();
        c->setTitle(title);
        c->view().setBackgroundColor(ui::Color::whiteColor());
        return c;
    }
};

TEST_F(NavigationBarPaintTest, TheBarIsPaintedWithTheTitleAndTheBackButton)
{
    root->removeFromSuperview(); // the navigation stack is the screen here
    auto nav = std::make_shared<ui::NavigationController>(screen("Lessons"));
    driver.showRoot(nav);
    const ui::Rect title{100, 0, 120, ui::NavigationBar::kHeight};
    EXPECT_GT(ink(render(), title, 128), 80) << "the title has ink";

    nav->pushViewController(screen("练习"), false);
    driver.advance(0.1);
    const QImage pushed = render();
    EXPECT_GT(ink(pushed, title, 128), 40) << "the Chinese title has ink";
    // The render is at scale 2, so point (x, y) is read at pixel (2x, 2y). That takes one sample
    // per point, 60 by 24 or 1440 in all, and more than 20 must be blue.
    int blue = 0;
    for (int y = 10; y < 34; ++y)
        for (int x = 10; x < 70; ++x) blue += qBlue(pushed.pixel(2 * x, 2 * y)) > 200 && qRed(pushed.pixel(2 * x, 2 * y)) < 120;
    EXPECT_GT(blue, 20) << "the back button's blue title";

    nav->setNavigationBarHidden(true);
    EXPECT_EQ(ink(render(), title, 128), 0) << "a hidden bar paints nothing";
}

}  // namespace navigation_bar_paint_test
