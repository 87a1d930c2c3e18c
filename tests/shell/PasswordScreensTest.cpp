// The password reset by SMS code (request 91 then 92, to the school the login screen chose) and the password
// change of a logged-in pupil (request 93).
#include "AccountScreenTest.h"

#include "core/request/RequestType.h"
#include "platform/ui/Label.h"
#include "platform/ui/SideMenuController.h"
#include "shell/AlertPwdViewController.h"
#include "shell/ChangePasswordViewController.h"
#include "shell/LoginChoice.h"
#include "shell/LoginDirectory.h"
#include "shell/LoginViewController.h"
#include "shell/MobileViewController.h"
#include "shell/SettingViewController.h"

#include <cstdlib>

namespace accounttest {
namespace password_screens_test {

// Walks both password flows through real screens: a test fills fields, taps buttons and moves the
// driver's clock, then looks at alerts, at the requests the school server recorded and at the
// stored account. ResetScreenTest stacks a login screen and the SMS step, and the password screen
// comes on top once a code is accepted. ChangeScreenTest stacks a side-menu container, the
// settings if wanted, and the change screen. In both, show() has to run before a test touches a
// screen, because it builds the controllers the helpers use.
class ResetScreenTest : public AccountScreenTest {
protected:
    ResetScreenTest()
    {
        // The current account's school is elsewhere: the reset follows the school the login screen passed.
        DataSource::sharedDataSource()->appInfo()->schoolUrl = "http://127.0.0.1:1";
        // A screen that read the current account instead of its own setters would send "elsewhere"
        // as salt1, and the countdown test, which expects "parlora", would fail.
        DataSource::sharedDataSource()->appInfo()->domainId = "elsewhere";
    }
    // The login screen is the root, so a finished reset has a screen to go back to. The account,
    // school and number are set before the push, in place of the login screen handing them over.
    void show()
    {
        login = std::make_shared<LoginViewController>();
        navigation = driver().showInNavigation(login);
        screen = std::make_shared<MobileViewController>();
        screen->setUserName("demo");
        screen->setDomainId("parlora");
        screen->setSchoolUrl(server().baseUrl());
        // This is the number the account is bound to. The screen compares what the pupil types
        // with it, which is why 13900000000 is refused although it has eleven digits.
        screen->setMobileString(kParentPhone);
        navigation->pushViewController(screen, false);
        driver().settle();
    }
    // The accessors look their control up in the current `screen` at each call, so they need
    // show() first.
    ui::TextField& phone() { return screen->field("mobileTextField"); }
    ui::TextField& code() { return screen->field("verifyTextField"); }
    ui::Button& verify() { return screen->button("verifyBtn"); }
    ui::Button& next() { return screen->button("commitBtn"); }
    // Waits for hasCodeSent() and not for a code, since a school that texts the code answers
    // without one. A failed ASSERT here leaves this helper only; the test itself runs on.
    void askForCode()
    {
        setField(phone(), kParentPhone);
        ASSERT_TRUE(driver().tap(verify()));
        ASSERT_TRUE(waitFor([&] { return screen->hasCodeSent(); }));
    }
    // Step 1 done with `typed` as the code: the password screen, or null.
    ChangePasswordViewController* goOn(const std::string& typed)
    {
        setField(code(), typed);
        // A disabled or hidden button cannot be tapped, and the caller sees that as null.
        if (!driver().tap(next())) return nullptr;
        driver().advance(1);
        // The cast is also null when the SMS step is still on top, as after a code refused on the
        // device, so callers check the pointer before using it.
        return dynamic_cast<ChangePasswordViewController*>(driver().topController());
    }
    // Types the same password twice to get past the comparison of the two fields. It returns right
    // after the tap, so the caller has to wait for the reply's alert.
    void submitPassword(ChangePasswordViewController& change, const std::string& password)
    {
        setField(change.field("pwdTextField"), password);
        setField(change.field("againPwdTextField"), password);
        ASSERT_TRUE(driver().tap(change.button("commitBtn")));
    }

    // Holding the controllers here lets a test compare them by address with the top of the stack,
    // even after a push or a pop.
    std::shared_ptr<LoginViewController> login;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<MobileViewController> screen;
};

TEST_F(ResetScreenTest, TheButtonsFollowTheNumberTheCodeAndTheArrivedCode)
{
    show();
    EXPECT_FALSE(verify().isEnabled());
    EXPECT_FALSE(next().isEnabled());
    setField(phone(), "1380000000");
    EXPECT_FALSE(verify().isEnabled()) << "ten digits";
    // Ten digits are in the field: the "0" makes eleven and is taken, the "5" would be the
    // twelfth.
    type(phone(), "05");
    EXPECT_EQ(phone().text(), "13800000000") << "a twelfth character is refused";
    EXPECT_TRUE(verify().isEnabled());
    setField(code(), "246810");
    EXPECT_FALSE(next().isEnabled()) << "no code has arrived yet";
    askForCode();
    // The code is entered again after the reply, so the button is now judged with an arrived code
    // at hand; the same text left it disabled before.
    setField(code(), "246810");
    EXPECT_TRUE(next().isEnabled());
}

TEST_F(ResetScreenTest, AskingAndGoingOnRefuseOtherNumbersAndWrongCodes)
{
    show();
    struct Case {
        std::string number;
        std::string hint;
    };
    for (const Case& c : {Case{"", "请输入手机号"}, Case{"1380000000", "请输入完整的手机号"},
                          Case{"13900000000", "与已绑定的手机号不一致，请重新输入"}}) {
        SCOPED_TRACE(c.number);
        setField(phone(), c.number);
        // Calls the action directly because the button is disabled for the empty and the ten-digit
        // number, so a tap would not reach the check behind it.
        screen->buttonAction(MobileViewController::kVerifyTag);
        EXPECT_TRUE(alertShows(c.hint));
        screen->buttonAction(MobileViewController::kCommitTag);
        EXPECT_TRUE(alertShows(c.hint));
        // Two hints were raised in this pass, one for each button. Both have to be gone before the
        // next number, or alertShows() could find an old one.
        driver().advance(1.1);
        EXPECT_EQ(driver().topAlert(), nullptr) << "hints close after one second";
    }
    EXPECT_TRUE(requestsFor("sendSmsVerifyCode").empty());
    askForCode();
    // The school's reply carried 246810, so the device can tell that 111111 is wrong without
    // asking the school.
    setField(code(), "111111");
    ASSERT_TRUE(driver().tap(next()));
    EXPECT_TRUE(alertShows("请输入正确的验证码"));
    EXPECT_EQ(driver().topController(), screen.get()) << "a wrong code is refused on the device";
}

// The first tick shows the starting value, so after t seconds the label reads 91 - t: 90 after 1
// second, 1 after 90 and 0 after 91. The button comes back with the 0.
TEST_F(ResetScreenTest, TheCountdownShowsNinetyAfterOneSecondAndTheButtonReturnsAfterZero)
{
    show();
    askForCode();
    const auto sent = requestsFor("sendSmsVerifyCode");
    ASSERT_EQ(sent.size(), 1u);
    // The order is part of the request: phone number, domain, user name.
    EXPECT_EQ(sent[0].paras, nlohmann::json({kParentPhone, "parlora", "demo"})) << "the number and its account";
    EXPECT_EQ(sent[0].envelope.value("salt1", ""), "parlora") << "the chosen school's domain";
    ui::Label& time = screen->label("timeLabel");
    EXPECT_FALSE(time.isHidden());
    EXPECT_TRUE(verify().isHidden());
    driver().advance(1);
    EXPECT_EQ(time.text(), "90S后重新获取");
    driver().advance(89);
    EXPECT_EQ(time.text(), "1S后重新获取");
    EXPECT_TRUE(verify().isHidden());
    driver().advance(1);
    EXPECT_EQ(time.text(), "0S后重新获取");
    EXPECT_TRUE(time.isHidden()) << "the label goes once it has shown 0";
    EXPECT_FALSE(verify().isHidden());
    EXPECT_TRUE(verify().isEnabled());
    // The counter is read through the class, not the screen, and has to stand at its start value
    // again for the next countdown.
    EXPECT_EQ(MobileViewController::timeChange(), 90);
}

TEST_F(ResetScreenTest, LeavingEndsTheCountdownAndComingBackNeedsANewCode)
{
    show();
    askForCode();
    // Five seconds in, the countdown is still far from its end, so it can only have stopped
    // because the screen was left.
    driver().advance(5);
    setField(code(), "246810");
    ASSERT_TRUE(driver().tap(next()));
    driver().advance(1);
    auto* change = dynamic_cast<ChangePasswordViewController*>(driver().topController());
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->label("userNameLabel").text(), "您的登录名：demo");
    EXPECT_EQ(change->label("mobileLabel").text(), "您的家长电话：13800000000");
    EXPECT_FALSE(screen->isCountingDown());
    EXPECT_TRUE(screen->label("timeLabel").isHidden());
    EXPECT_FALSE(verify().isHidden());
    navigation->popViewController(false);
    driver().settle();
    // Coming back drops the arrived code, which keeps the next button disabled, while the ask
    // button is free at once without waiting out the 90 seconds.
    EXPECT_TRUE(screen->verifyCode().empty());
    EXPECT_FALSE(next().isEnabled());
    EXPECT_TRUE(verify().isEnabled());
}

// Takes the refusals first and the success last on one password screen, so that the single request
// counted at the end also shows that no refused entry was sent.
TEST_F(ResetScreenTest, ANewPasswordReachesTheChosenSchoolAndEndsOnTheLoginWithoutAutoLogin)
{
    show();
    askForCode();
    setField(code(), "246810");
    ASSERT_TRUE(driver().tap(next()));
    driver().advance(1);
    auto* change = dynamic_cast<ChangePasswordViewController*>(driver().topController());
    ASSERT_NE(change, nullptr);
    ui::TextField& password = change->field("pwdTextField");
    ui::TextField& again = change->field("againPwdTextField");
    ui::Button& submit = change->button("commitBtn");
    // Five characters in one field are enough to keep the button disabled, though the other field
    // has six.
    setField(password, "abcde");
    setField(again, "abcdef");
    EXPECT_FALSE(submit.isEnabled());
    // The two fields differ here, yet the button is enabled and the hint is about the quote:
    // equality is checked at the tap, after the forbidden characters.
    setField(password, "abc'def");
    EXPECT_TRUE(submit.isEnabled());
    ASSERT_TRUE(driver().tap(submit));
    EXPECT_TRUE(alertShows("密码中不能含有'"));
    driver().advance(1.1);
    setField(password, "abc\"def");
    ASSERT_TRUE(driver().tap(submit));
    EXPECT_TRUE(alertShows("密码中不能含有\""));
    driver().advance(1.1);
    setField(password, "abcdefg");
    ASSERT_TRUE(driver().tap(submit));
    EXPECT_TRUE(alertShows("新密码与确认密码不一致"));
    closeAlerts();
    EXPECT_TRUE(requestsFor("resetPassword").empty());
    type(password, std::string(20, 'x'));
    EXPECT_EQ(password.text().size(), 20u) << "a twenty-first character cannot be typed";
    EXPECT_TRUE(driver().tap(change->button("showPwdBtn")));
    // The show button uncovers the first field and leaves the repeated one hidden.
    EXPECT_FALSE(password.secureTextEntry);
    EXPECT_TRUE(again.secureTextEntry);
    setField(password, "newpass1");
    setField(again, "newpass1");
    ASSERT_TRUE(driver().tap(submit));
    ASSERT_TRUE(waitForAlert("密码修改成功，请重新登录"));
    // Auto login is already off when the alert appears, before its button is pressed.
    EXPECT_FALSE(DataSource::sharedDataSource()->appInfo()->autoLogin);
    EXPECT_TRUE(schoolserver::AccountStore::matches(storedAccount(), "newpass1"));
    const auto sent = requestsFor("resetPassword");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].paras.size(), 5u);
    // The first four parameters are compared as a whole; the fifth is the token, which differs
    // from request to request, so its length alone is checked.
    EXPECT_EQ(nlohmann::json(std::vector<nlohmann::json>(sent[0].paras.begin(), sent[0].paras.begin() + 4)),
              nlohmann::json({"parlora", "demo", "newpass1", "246810"}))
        << "the code typed goes too";
    EXPECT_EQ(sent[0].paras[4].get<std::string>().size(), 32u) << "with the token of the code's request";
    ASSERT_TRUE(driver().pressAlertButton(0));
    driver().advance(1);
    // The same login screen that was under the reset is on top again, not a new one.
    EXPECT_EQ(driver().topController(), login.get());
}

// A school that sends the code by SMS keeps it out of its reply: the code typed is not compared on the device but
// goes with the new password, and the school takes the right one only.
TEST_F(ResetScreenTest, WhenTheSchoolKeepsTheCodeItChecksTheCodeTyped)
{
    sendCodesBySms();
    show();
    // The wrong code goes first: the second pass then shows that a refused attempt does not stop a
    // later reset with a new code.
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "the code texted" : "another code");
        askForCode();
        EXPECT_TRUE(screen->verifyCode().empty()) << "the reply carries no code";
        const std::string texted = textedCode(kParentPhone);
        ASSERT_EQ(texted.size(), 6u);
        // Picks a code sure to differ from the texted one: "000000", or "000001" when the school
        // happened to text "000000".
        ChangePasswordViewController* change = goOn(right ? texted : texted == "000000" ? "000001" : "000000");
        ASSERT_NE(change, nullptr) << "a code the device cannot compare goes on to the school";
        // "stolen1" is long enough and has no quotes, so the code is the one thing the school can
        // refuse.
        submitPassword(*change, right ? "newpass2" : "stolen1");
        if (!right) {
            ASSERT_TRUE(waitForAlert("验证码不正确或已过期，请重新获取"));
            EXPECT_TRUE(schoolserver::AccountStore::matches(storedAccount(), kPassword)) << "a wrong code changes nothing";
            driver().advance(1.1);
            // Going back to the first step drops the old code and its countdown, so askForCode()
            // finds the ask button usable in the second pass.
            navigation->popViewController(false);
            driver().settle();
            sendCodesBySms();  // the school's next minute: a new code may be texted
        }
    }
    ASSERT_TRUE(waitForAlert("密码修改成功，请重新登录"));
    EXPECT_TRUE(schoolserver::AccountStore::matches(storedAccount(), "newpass2"));
    const auto sent = requestsFor("resetPassword");
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent[1].paras.size(), 5u);
    // textedCode() is read again here and has to match the second request, so it must give the
    // latest text and not the first.
    EXPECT_EQ(sent[1].paras[3], textedCode(kParentPhone));
    EXPECT_NE(sent[1].paras[4], sent[0].paras[4]) << "each code goes with the token of its own request";
}

// Five wrong codes kill the code: the fifth refusal is an alert that says so and when a new code may be asked,
// and it leads back to the first step, whose countdown gives the ask button back at that time.
TEST_F(ResetScreenTest, ADeadCodeIsToldWithTheTimeANewOneMayBeAsked)
{
    sendCodesBySms();
    show();
    askForCode();
    const std::string texted = textedCode(kParentPhone);
    ChangePasswordViewController* change = goOn(texted == "000000" ? "000001" : "000000");
    ASSERT_NE(change, nullptr);
    // Runs kTries - 1 times: with five tries, four refusals carry the ordinary hint and the submit
    // after the loop is the fifth. The password screen stays open throughout.
    for (int wrong = 1; wrong < schoolserver::SmsCodes::kTries; ++wrong) {
        submitPassword(*change, "stolen1");
        ASSERT_TRUE(waitForAlert("验证码不正确或已过期，请重新获取")) << wrong;
        driver().advance(1.1);
    }
    submitPassword(*change, "stolen1");
    std::string told;
    // The message holds a number of seconds the test cannot know beforehand, so the alert is found
    // by its title and its text is kept for parsing.
    ASSERT_TRUE(waitFor([&] {
        for (const auto& alert : ui::AlertView::visibleAlerts())
            if (alert->title() == "提示") told = alert->message();
        return !told.empty();
    }));
    const auto at = told.find("验证码错误次数过多，已失效，请");
    // Has to stop the test here, since the position is used as an offset into the text just below.
    ASSERT_NE(at, std::string::npos) << told;
    // Skips the prefix by its length in bytes, and atoi stops at the first character that is no
    // digit: "请57秒后" gives 57.
    const int wait = std::atoi(told.c_str() + at + std::string("验证码错误次数过多，已失效，请").size());
    EXPECT_TRUE(wait >= 1 && wait <= 60) << told;
    EXPECT_NE(told.find("秒后重新获取"), std::string::npos) << told;
    ASSERT_TRUE(driver().pressAlertButton(0));
    driver().advance(1);
    EXPECT_EQ(driver().topController(), screen.get());
    EXPECT_TRUE(verify().isHidden()) << "no new code before the time told";
    EXPECT_FALSE(screen->label("timeLabel").isHidden());
    EXPECT_EQ(screen->label("timeLabel").text(), std::to_string(wait) + "S后重新获取") << "the time told, not 90";
    // After the second already spent the label shows the full wait, so it reaches 0 `wait` seconds
    // later; the extra 1.5 leaves room for the last tick.
    driver().advance(wait + 1.5);
    EXPECT_FALSE(verify().isHidden());
    EXPECT_TRUE(schoolserver::AccountStore::matches(storedAccount(), kPassword));
}

// A pupil who never logged in on the device finds the name on the login screen after the reset.
TEST_F(ResetScreenTest, TheLoginScreenHoldsTheNameAfterAReset)
{
    // With the stored name cleared, a "demo" on the login screen can only come from the reset.
    DataSource::sharedDataSource()->appInfo()->userName.clear();
    LoginChoice choice;
    choice.titles = {LoginDirectory::kPseudoProvince, LoginDirectory::kPseudoProvince, "Parlora", LoginDirectory::kPseudoProvince};
    choice.indices = {0, 0, 0, 0};
    // Has to be stored before show(), which builds the login screen.
    choice.store();
    show();
    askForCode();
    ChangePasswordViewController* change = goOn("246810");
    ASSERT_NE(change, nullptr);
    submitPassword(*change, "newpass3");
    ASSERT_TRUE(waitForAlert("密码修改成功，请重新登录"));
    ASSERT_TRUE(driver().pressAlertButton(0));
    driver().advance(1);
    ASSERT_EQ(driver().topController(), login.get());
    EXPECT_EQ(login->userField().text(), "demo");
}

TEST_F(ResetScreenTest, TheServersRefusalIsShownAsItsMessage)
{
    // The refusal comes inside an HTTP 200 reply, so the screen has to read the status in the
    // body. The 500 further down takes the other path, with a fixed text of the screen's own.
    server().setReply("sendSmsVerifyCode", {200, R"({"status":"fail","errorMessage":"发送太频繁"})"});
    show();
    setField(phone(), kParentPhone);
    ASSERT_TRUE(driver().tap(verify()));
    ASSERT_TRUE(waitForAlert("发送太频繁"));
    EXPECT_TRUE(screen->verifyCode().empty());
    EXPECT_TRUE(screen->coverView()->isHidden());
    server().setReply("sendSmsVerifyCode", {500, "down"});
    closeAlerts();
    // The refused request left no countdown and no cover behind, so the same button can be tapped
    // again with the number still in place.
    ASSERT_TRUE(driver().tap(verify()));
    ASSERT_TRUE(waitForAlert("验证码发送失败，请检查网络"));
}

// Sets up the change for a logged-in pupil: the container is the root, the settings screen lies
// between if asked for, and no login screen is in the stack.
class ChangeScreenTest : public AccountScreenTest {
protected:
    void show(bool withSettings)
    {
        container = std::make_shared<ui::SideMenuController>(std::make_shared<ui::ViewController>(),
                                                             std::make_shared<ui::ViewController>());
        navigation = driver().showInNavigation(container);
        if (withSettings) {
            settings = std::make_shared<SettingViewController>();
            navigation->pushViewController(settings, false);
        }
        screen = std::make_shared<AlertPwdViewController>();
        navigation->pushViewController(screen, false);
        driver().settle();
    }
    // Fills the old password, the new one and its repetition, in that order; it does not submit.
    void fill(const std::string& old, const std::string& password, const std::string& again)
    {
        setField(screen->field("oldPwdTextField"), old);
        setField(screen->field("pwdTextField"), password);
        setField(screen->field("againTextField"), again);
    }
    std::shared_ptr<ui::SideMenuController> container;
    std::shared_ptr<SettingViewController> settings;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<AlertPwdViewController> screen;
};

TEST_F(ChangeScreenTest, TheChecksRunOnTheDeviceInOrder)
{
    show(true);
    ui::Button& submit = screen->button("commitBtn");
    // The button needs an old password as well as six characters in the new one; each of the two
    // calls breaks one of these conditions.
    fill("", "abcdef", "abcdef");
    EXPECT_FALSE(submit.isEnabled());
    fill("x", "abcde", "abcdef");
    EXPECT_FALSE(submit.isEnabled());
    struct Case {
        std::string old, password, again, hint;
    };
    // The first row breaks three rules at once, and the hint names the old password, so that check
    // comes first. The later rows give the right old password and move the failure one check
    // further.
    for (const Case& c : {Case{"wrong1", "abc'def", "zzzzzz", "旧密码不正确"},
                          Case{kPassword, "abc'def", "abc'def", "密码中不能含有'"},
                          Case{kPassword, "abcdef", "abcdeg", "新密码与确认密码不一致"},
                          Case{kPassword, kPassword, kPassword, "新密码不能与旧密码相同"}}) {
        SCOPED_TRACE(c.hint);
        fill(c.old, c.password, c.again);
        ASSERT_TRUE(submit.isEnabled());
        ASSERT_TRUE(driver().tap(submit));
        EXPECT_TRUE(alertShows(c.hint));
        driver().advance(1.1);
    }
    EXPECT_TRUE(requestsFor("modifyPassword").empty());
    type(screen->field("pwdTextField"), std::string(30, 'y'));
    EXPECT_EQ(screen->field("pwdTextField").text().size(), 20u);
}

TEST_F(ChangeScreenTest, SuccessEndsTheAccountsScreensOnANewLoginScreenWithoutAutoLogin)
{
    show(true);
    fill(kPassword, "newpass1", "newpass1");
    ASSERT_TRUE(driver().tap(screen->button("commitBtn")));
    ASSERT_TRUE(waitForAlert("密码修改成功，请重新登录"));
    const auto sent = requestsFor("modifyPassword");
    ASSERT_EQ(sent.size(), 1u);
    // The old password travels with the new one, so the school can check it for itself.
    EXPECT_EQ(sent[0].paras, nlohmann::json({"parlora", "demo", kPassword, "1001", "newpass1"}));
    EXPECT_FALSE(DataSource::sharedDataSource()->appInfo()->autoLogin);
    EXPECT_EQ(DataSource::sharedDataSource()->appInfo()->passWord, kPassword) << "the new password is not stored";
    ASSERT_TRUE(driver().pressAlertButton(0));
    driver().advance(1);
    ASSERT_EQ(navigation->viewControllers().size(), 1u) << "no way back into the old account's screens";
    // This stack held no login screen, so the one found here was made by the alert's button and
    // took the place of the whole stack.
    EXPECT_NE(dynamic_cast<LoginViewController*>(navigation->viewControllers().front().get()), nullptr);
}

TEST_F(ChangeScreenTest, BackReturnsToTheSettingsOrElseTheContainer)
{
    show(true);
    screen->buttonAction(AlertPwdViewController::kBackTag);
    driver().advance(1);
    EXPECT_EQ(driver().topController(), settings.get());
    // Removes the settings, leaving the container alone, so the next change screen lies directly
    // on it and back has no settings to return to.
    navigation->popViewController(false);
    navigation->pushViewController(screen = std::make_shared<AlertPwdViewController>(), false);
    driver().settle();
    screen->buttonAction(AlertPwdViewController::kBackTag);
    driver().advance(1);
    EXPECT_EQ(navigation->viewControllers().back(), container);
}

TEST_F(ChangeScreenTest, TheServersRefusalAndAFailureAreShown)
{
    server().setReply("modifyPassword", {200, R"({"status":"fail","errorMessage":"账号已停用"})"});
    show(true);
    fill(kPassword, "newpass1", "newpass1");
    ASSERT_TRUE(driver().tap(screen->button("commitBtn")));
    ASSERT_TRUE(waitForAlert("账号已停用"));
    closeAlerts();
    server().setReply("modifyPassword", {500, "down"});
    // The fields still hold their text after the refusal, so the second submit needs no new
    // fill().
    ASSERT_TRUE(driver().tap(screen->button("commitBtn")));
    ASSERT_TRUE(waitForAlert("提交失败，请检查网络！"));
    EXPECT_TRUE(screen->coverView()->isHidden());
}

}  // namespace password_screens_test
} // namespace accounttest
