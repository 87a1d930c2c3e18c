// The parent-phone binding screen as the practice screens open it: its origin marker, title and way back.

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "shell/BindMobileViewController.h"
#include "support/ScreenTest.h"

#include <memory>

namespace {

class BindMobileViewControllerTest : public testsupport::ScreenTest {};

TEST_F(BindMobileViewControllerTest, OpensWithItsOriginAndGoesBackToTheScreenBelow)
{
    auto below = std::make_shared<ui::ViewController>();
    auto navigation = driver().showInNavigation(below);
    auto screen = std::make_shared<BindMobileViewController>();
    EXPECT_EQ(screen->comeFrom(), "");
    screen->setComeFrom("ex");
    navigation->pushViewController(screen, true);
    driver().settle();

    ASSERT_EQ(driver().topController(), screen.get());
    EXPECT_EQ(screen->comeFrom(), "ex");
    EXPECT_EQ(screen->navigationItem().title(), "绑定家长手机");
    const auto& back = screen->navigationItem().leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->title(), "返回");
    back->trigger();
    driver().advance(1);
    EXPECT_EQ(driver().topController(), below.get());
}

} // namespace
