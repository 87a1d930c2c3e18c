// The parent-phone binding: requests 91 and 94, its own countdown, the way back by origin, then the password
// change.
#include "AccountScreenTest.h"

#include "platform/ui/SideMenuController.h"
#include "shell/AlertPwdViewController.h"
#include "shell/BindMobileViewController.h"

namespace accounttest {
namespace bind_mobile_view_controller_test {

// Takes the binding screen through asking for a code, typing it and binding the number, against
// the fake school server. show stacks a container, a plain screen and the binding screen, so a
// test can tell a simple pop from a return to the container. askForCode then brings the screen to
// the point where a code was sent. The results are read from the alerts, from the requests the
// server recorded and from the shared AppInfo. show has to run before the field helpers, which
// look in the current screen.
class BindScreenTest : public AccountScreenTest {
protected:
    // The base constructor has already written the account with kParentPhone; this second write
    // replaces accounts.json and installs the account actions again.
    BindScreenTest() { writeAccounts("0"); }
    void show(const std::string& comeFrom)
    {
        container = std::make_shared<ui::SideMenuController>(std::make_shared<ui::ViewController>(),
                                                             std::make_shared<ui::ViewController>());
        navigation = driver().showInNavigation(container);
        below = std::make_shared<ui::ViewController>();
        navigation->pushViewController(below, false);
        screen = std::make_shared<BindMobileViewController>();
        // The origin is set before the push, so the screen knows it by the time it appears.
        screen->setComeFrom(comeFrom);
        navigation->pushViewController(screen, false);
        driver().settle();
    }
    ui::TextField& phone() { return screen->field("mobileTextField"); }
    ui::TextField& code() { return screen->field("verifyTextField"); }
    // A failed ASSERT leaves only this helper, not the calling test, which would run on without a
    // code.
    void askForCode(const std::string& number = "13912345678")
    {
        setField(phone(), number);
        ASSERT_TRUE(driver().tap(screen->button("verifyBtn")));
        ASSERT_TRUE(waitFor([&] { return screen->hasCodeSent(); }));
    }

    std::shared_ptr<ui::SideMenuController> container;
    std::shared_ptr<ui::ViewController> below;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<BindMobileViewController> screen;
};

TEST_F(BindScreenTest, PureIntegersAreOneSignedNumberBetweenBlanks)
{
    // Blanks are allowed around the number but not inside it, a sign needs digits after it, and
    // the 21 digits of the second case exceed a 64-bit integer, so length alone does not refuse a
    // number.
    const std::pair<const char*, bool> cases[] = {{"13912345678", true}, {" 139123456789012345678 ", true},
                                                  {"-5", true},          {"139 1234567", false},
                                                  {"1391234567a", false}, {"", false}, {"+", false}};
    for (const auto& [text, pure] : cases) EXPECT_EQ(BindMobileViewController::isPureInt(text), pure) << text;
}

TEST_F(BindScreenTest, AskingRefusesIncompleteAndImpureNumbers)
{
    show("");
    // The hints tell the checks apart: ten digits are incomplete, while "139 1234567" has eleven
    // characters, passes the length check and fails as a number because of its blank.
    const std::pair<std::string, std::string> cases[] = {
        {"", "请输入手机号"}, {"1391234567", "请输入完整的手机号"}, {"139 1234567", "请输入正确的手机号"}};
    for (const auto& [number, hint] : cases) {
        setField(phone(), number);
        // Calls the action directly, because the button is disabled while the number is too short.
        screen->buttonAction(BindMobileViewController::kVerifyTag);
        EXPECT_TRUE(alertShows(hint)) << number;
        driver().advance(1.1);
    }
    EXPECT_TRUE(requestsFor("sendSmsVerifyCode").empty());
}

TEST_F(BindScreenTest, AChangedNumberOrAWrongCodeIsRefusedAndTheRightOneBindsThenOpensTheChange)
{
    show("");
    EXPECT_FALSE(screen->button("commitBtn").isEnabled());
    askForCode();
    setField(code(), "246810");
    EXPECT_TRUE(screen->button("commitBtn").isEnabled());
    // Differs from the number the code was sent to in the last digit only.
    setField(phone(), "13912345679");
    screen->buttonAction(BindMobileViewController::kCommitTag);
    EXPECT_TRUE(alertShows("手机号与接收验证码的手机号应该保持一致"));
    driver().advance(1.1);
    // The first number goes back in, so that the code is the only thing wrong in the next attempt.
    setField(phone(), "13912345678");
    setField(code(), "000000");
    screen->buttonAction(BindMobileViewController::kCommitTag);
    EXPECT_TRUE(alertShows("请输入正确的验证码"));
    driver().advance(1.1);
    // Both refusals came from the screen itself; nothing was sent to the school.
    EXPECT_TRUE(requestsFor("bindParentsPhone").empty());
    setField(code(), "246810");
    ASSERT_TRUE(driver().tap(screen->button("commitBtn")));
    ASSERT_TRUE(waitForAlert("绑定家长手机号成功"));
    const auto sent = requestsFor("bindParentsPhone");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].paras.size(), 5u);
    // Compares the first four parameters as one JSON array; the user id travels as the string
    // "1001". The fifth is a token not known beforehand, so just its length is checked.
    EXPECT_EQ(nlohmann::json(std::vector<nlohmann::json>(sent[0].paras.begin(), sent[0].paras.begin() + 4)),
              nlohmann::json({"1001", "13912345678", "246810", kPassword}))
        << "the code typed and the account's password go for the school to check";
    EXPECT_EQ(sent[0].paras[4].get<std::string>().size(), 32u) << "with the token of the code's request";
    EXPECT_EQ(DataSource::sharedDataSource()->appInfo()->parentsTelephone, "13912345678");
    // The change of password opens once the success alert is closed.
    ASSERT_TRUE(driver().pressAlertButton(0));
    driver().advance(1);
    EXPECT_NE(dynamic_cast<AlertPwdViewController*>(driver().topController()), nullptr);
    navigation->popViewController(false);
    driver().settle();
    EXPECT_TRUE(screen->verifyCode().empty()) << "back on the binding, no code is stored";
    EXPECT_FALSE(screen->button("commitBtn").isEnabled());
}

// A school that sends the code by SMS checks the code typed; and it binds only for the account's own password,
// answering a wrong password as a wrong code.
TEST_F(BindScreenTest, WhenTheSchoolKeepsTheCodeItChecksTheCodeAndThePassword)
{
    sendCodesBySms();
    const std::string boundBefore = DataSource::sharedDataSource()->appInfo()->parentsTelephone;
    show("");
    askForCode();
    EXPECT_TRUE(screen->verifyCode().empty()) << "the reply carries no code";
    const std::string texted = textedCode("13912345678");
    ASSERT_EQ(texted.size(), 6u);
    // Picks a code that is sure to be wrong: "000000", unless that was the one texted, then
    // "000001".
    setField(code(), texted == "000000" ? "000001" : "000000");
    ASSERT_TRUE(driver().tap(screen->button("commitBtn")));
    ASSERT_TRUE(waitForAlert("密码或验证码不正确"));
    // The next refusal shows the same text; an alert left open would satisfy the next wait at
    // once.
    closeAlerts();
    // The screen sends the password of the shared record, so changing it there is enough to make
    // the request carry a wrong one.
    DataSource::sharedDataSource()->appInfo()->passWord = "not-the-password";
    setField(code(), texted);
    ASSERT_TRUE(driver().tap(screen->button("commitBtn")));
    ASSERT_TRUE(waitForAlert("密码或验证码不正确")) << "a wrong password is answered as a wrong code";
    closeAlerts();
    EXPECT_EQ(DataSource::sharedDataSource()->appInfo()->parentsTelephone, boundBefore);
    DataSource::sharedDataSource()->appInfo()->passWord = kPassword;
    // The field still holds the texted code, which the refusal for the wrong password has not used
    // up.
    ASSERT_TRUE(driver().tap(screen->button("commitBtn")));
    ASSERT_TRUE(waitForAlert("绑定家长手机号成功"));
    EXPECT_EQ(DataSource::sharedDataSource()->appInfo()->parentsTelephone, "13912345678");
}

TEST_F(BindScreenTest, TheCountdownLeavesTheButtonAsTheFieldSays)
{
    show("");
    askForCode();
    driver().advance(1);
    EXPECT_EQ(screen->label("timeLabel").text(), "90S后重新获取");
    // Shortened to ten characters while the countdown runs, so its end meets an incomplete number.
    setField(phone(), "1391234567");
    // With the second above this makes 92 seconds, past the end of a countdown that showed 90
    // after the first.
    driver().advance(91);
    EXPECT_TRUE(screen->label("timeLabel").isHidden());
    EXPECT_FALSE(screen->button("verifyBtn").isHidden());
    EXPECT_FALSE(screen->button("verifyBtn").isEnabled()) << "ten characters in the field";
}

TEST_F(BindScreenTest, BackFromAPracticeScreenReturnsToTheContainerAndOtherwisePops)
{
    show("ex");
    ASSERT_NE(screen->navigationItem().leftBarButtonItem(), nullptr);
    screen->navigationItem().leftBarButtonItem()->trigger();
    driver().advance(1);
    // The plain screen between the two is skipped; a simple pop would have stopped there.
    EXPECT_EQ(navigation->viewControllers().back(), container);
    EXPECT_TRUE(screen->comeFrom().empty()) << "cleared when the screen disappears";

    // Builds a new stack and a new screen with no origin, so nothing carries over from the first
    // half.
    show("");
    // Starts a countdown, so that its end on leaving can be seen.
    askForCode();
    screen->buttonAction(BindMobileViewController::kBackTag);
    driver().advance(1);
    EXPECT_EQ(driver().topController(), below.get());
    EXPECT_FALSE(screen->isCountingDown()) << "leaving ends the countdown";
    EXPECT_FALSE(screen->button("verifyBtn").isHidden());
}

TEST_F(BindScreenTest, RefusalsAndFailuresAreShown)
{
    // First a refusal inside a successful HTTP reply, then a server error further down: the two
    // have different messages.
    server().setReply("sendSmsVerifyCode", {200, R"({"status":"fail","errorCode":"3"})"});
    show("");
    setField(phone(), "13912345678");
    ASSERT_TRUE(driver().tap(screen->button("verifyBtn")));
    ASSERT_TRUE(waitForAlert("获取验证码失败，请检查输入的手机号是否正确"));
    closeAlerts();
    server().setReply("sendSmsVerifyCode", {500, "down"});
    ASSERT_TRUE(driver().tap(screen->button("verifyBtn")));
    ASSERT_TRUE(waitForAlert("获取验证码失败，请检查网络"));
    // The loading cover must go after a failure as well, or the screen would stay covered.
    EXPECT_TRUE(screen->coverView()->isHidden());
}

}  // namespace bind_mobile_view_controller_test
} // namespace accounttest
