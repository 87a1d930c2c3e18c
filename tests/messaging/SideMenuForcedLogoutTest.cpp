// The messaging hub ends the IM session the service forces: signed in on another device (reported twice)
// gives one alert whose button replaces the whole stack by a new login screen; the guest sees nothing.

#include "messaging/QMSideViewController.h"
#include "shell/ForcedLogoutHandler.h"
#include "shell/HomeScreenTest.h"
#include "shell/LoginViewController.h"

#include <algorithm>

namespace hometest {
namespace side_menu_forced_logout_test {

class SideMenuForcedLogoutTest : public HomeScreenTest {
protected:
    void showHub()
    {
        hub = std::make_shared<QMSideViewController>();
        showHome(hub);
        container->presentMenu(false);
        driver().advance(1);
    }
    void signedInElsewhere()
    {
        im->fire([](svc::ImClientListener& listener) { listener.didLoginFromOtherDevice(); });
        driver().settle();
    }
    std::shared_ptr<QMSideViewController> hub;
};

TEST_F(SideMenuForcedLogoutTest, SignedInElsewhereTwiceShowsOneAlertAndEndsOnANewLoginScreen)
{
    showHub();
    signedInElsewhere();
    signedInElsewhere();
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::topAlert()->message(), ForcedLogoutHandler::kLogoutMessage);
    EXPECT_EQ(std::count(im->calls.begin(), im->calls.end(), "logoff"), 1);
    ASSERT_TRUE(driver().pressAlertButton(0));
    ASSERT_TRUE(driver().runUntil([&] { return navigation->viewControllers().size() == 1; }));
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(navigation->viewControllers().front()));
}

TEST_F(SideMenuForcedLogoutTest, TheGuestSignedInElsewhereSeesNothing)
{
    signIn(true);
    showHub();
    signedInElsewhere();
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(std::count(im->calls.begin(), im->calls.end(), "logoff"), 0);
}

}  // namespace side_menu_forced_logout_test
} // namespace hometest
