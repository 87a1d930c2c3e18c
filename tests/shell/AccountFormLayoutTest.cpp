// The looks of the password reset's two screens on a phone and on a tablet: text and placeholders keep an inner
// margin in their white fields, and the loading panel of a code request stands in the middle of the screen
// below the navigation bar, not low over "下一步".
#include "SharedStateReset.h"

#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "shell/ChangePasswordViewController.h"
#include "shell/MobileViewController.h"
#include "support/ScreenEnvironment.h"
#include "support/TextInputDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace accounttest {
namespace account_form_layout_test {

// Shows the reset's screens on a phone and a tablet and compares measured rectangles with expected
// positions. Both tests loop over kDevices, build an environment for the case's device, then a
// SharedStateReset, then the screens, so destruction runs the other way round, screens first. One
// test reads the text rectangle of a field before and after it gets text. The other keeps a code
// request unanswered, so that its loading panel is still up while it is measured.
struct DeviceCase {
    ui::Device device;
    double margin;
};

// The second number is the expected left edge of the text inside a field: 8 on the phone, 16 on
// the tablet.
const DeviceCase kDevices[] = {{ui::Device::phone320x568(), 8}, {ui::Device::tablet768x1024(), 16}};

std::shared_ptr<MobileViewController> resetScreen(testsupport::ScreenEnvironment& env)
{
    auto screen = std::make_shared<MobileViewController>();
    screen->setUserName("demo");
    screen->setDomainId("parlora");
    // The address is that of this environment's own server, so a code request meets the reply a
    // test has set there.
    screen->setSchoolUrl(env.server().baseUrl());
    screen->setMobileString("13800000000");
    env.driver().showInNavigation(screen);
    env.driver().settle();
    return screen;
}

TEST(AccountFormLayoutTest, TextAndPlaceholdersKeepAnInnerMarginInEveryField)
{
    for (const DeviceCase& c : kDevices) {
        SCOPED_TRACE(c.device.pixelSizeName());
        testsupport::ScreenEnvironment::Options options;
        options.device = c.device;
        testsupport::ScreenEnvironment env(options);
        const shelltest::SharedStateReset reset;
        auto reset1 = resetScreen(env);
        auto reset2 = std::make_shared<ChangePasswordViewController>();
        env.driver().showInNavigation(reset2);
        env.driver().settle();
        struct Field {
            // Borrowed, not owned: reset1 and reset2 keep the screens alive throughout the loop.
            AccountFormScreen& screen;
            const char* name;
        };
        for (const Field& f : {Field{*reset1, "mobileTextField"}, Field{*reset1, "verifyTextField"},
                               Field{*reset2, "pwdTextField"}, Field{*reset2, "againPwdTextField"}}) {
            SCOPED_TRACE(f.name);
            ui::TextField& field = f.screen.field(f.name);
            // Makes sure the first measurement is of the placeholder; a field that already held
            // text would leave that case untested.
            ASSERT_TRUE(field.isPlaceholderShown());
            EXPECT_DOUBLE_EQ(field.textRect().minX(), c.margin);
            field.setText("13800000000");
            EXPECT_DOUBLE_EQ(field.textRect().minX(), c.margin) << "typed text keeps the margin";
        }
    }
}

TEST(AccountFormLayoutTest, TheLoadingPanelOfACodeRequestStandsInTheMiddleBelowTheBar)
{
    for (const DeviceCase& c : kDevices) {
        SCOPED_TRACE(c.device.pixelSizeName());
        testsupport::ScreenEnvironment::Options options;
        options.device = c.device;
        testsupport::ScreenEnvironment env(options);
        const shelltest::SharedStateReset reset;
        schoolserver::SchoolServer::Reply stalled;
        // The stalled reply must be set before the tap; an answered request would take its panel
        // away before the measurement.
        stalled.stall = true;
        env.server().setReply("sendSmsVerifyCode", stalled);
        auto screen = resetScreen(env);
        testsupport::TextInputDriver keys(env.driver());
        keys.type(screen->field("mobileTextField"), "13800000000");
        ASSERT_TRUE(env.driver().tap(screen->button("verifyBtn")));
        env.driver().settle();
        const auto huds = ui::ProgressHUD::visibleHUDs(screen->coverView());
        ASSERT_EQ(huds.size(), 1u);
        const ui::Rect hud = huds.front()->convertRectTo(huds.front()->bounds(), nullptr);
        const ui::Size size = c.device.screenSize();
        const double bar = screen->view().convertRectTo(screen->view().bounds(), nullptr).minY();
        EXPECT_GT(bar, 0) << "the screen's page starts below the navigation bar";
        EXPECT_DOUBLE_EQ(hud.minY(), bar) << "the panel's cover starts below the bar";
        EXPECT_DOUBLE_EQ(hud.maxY(), size.height) << "and ends with the screen";
        EXPECT_DOUBLE_EQ(hud.midX(), size.width / 2);
        // The middle is that of the area below the bar, not of the whole screen: with a bar ending
        // at 64 on the 568-high phone it is 64 + 504 / 2 = 316, not 284.
        EXPECT_DOUBLE_EQ(hud.midY(), bar + (size.height - bar) / 2);
        // Lets the held request finish before this pass's environment is destroyed.
        env.server().releaseStalls();
    }
}

} // namespace account_form_layout_test
} // namespace accounttest
