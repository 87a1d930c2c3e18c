/*
 * Checks what a tap on an installed back button does to a navigation stack. The fixture shows a
 * root controller, and pushAndGoBack puts a second screen on top and triggers its left bar button.
 * Each test then reads the depth that is left: 1 means the tap popped the screen, 2 means the
 * screen's own action ran and the screen stayed.
 */
#include "core/BackButton.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

namespace back_button_test {

class BackButtonTest : public ::testing::Test {
protected:
    BackButtonTest() : navigation(driver.showInNavigation(std::make_shared<ui::ViewController>())) {}

    // Pushes a screen whose bar gets its back button from `install`, and taps that button.
    std::shared_ptr<ui::ViewController> pushAndGoBack(const std::function<void(ui::ViewController&)>& install)
    {
        auto screen = std::make_shared<ui::ViewController>();
        install(*screen);
        navigation->pushViewController(screen, false);
        driver.settle();
        const auto& item = screen->navigationItem().leftBarButtonItem();
        EXPECT_TRUE(item);
        if (!item) return screen;
        EXPECT_EQ(item->title(), "返回");
        item->trigger();
        driver.advance(1);
        return screen;
    }

    // Must stay declared before navigation: the constructor calls driver to create it, and members
    // are initialised in the order of their declaration.
    testsupport::UiDriver driver;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(BackButtonTest, PopsTheScreenByDefault)
{
    pushAndGoBack([](ui::ViewController& screen) { BackButton::install(screen); });
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(BackButtonTest, RunsTheScreensOwnWayBackInsteadOfPopping)
{
    int ownWayBack = 0;
    pushAndGoBack([&](ui::ViewController& screen) {
        BackButton::install(screen, [&](ui::BarButtonItem&) { ++ownWayBack; });
    });
    EXPECT_EQ(ownWayBack, 1);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "only the screen's own action decides to pop";
}

} // namespace back_button_test
