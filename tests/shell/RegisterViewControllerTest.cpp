// Quick registration: field entry popups, typing limits, the user-name cut, the ten submit checks, request 59 to
// the registration school, its replies, the way back and the success page.
#include "AccountScreenTest.h"

#include "core/PictureTitleBar.h"
#include "platform/foundation/Configuration.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/TableView.h"
#include "shell/LoginViewController.h"
#include "shell/RegisterViewController.h"
#include "shell/SuccessViewController.h"
#include "support/FakeImClient.h"
#include "support/HostScreenRendering.h"

#include <QImage>

namespace accounttest {
namespace register_view_controller_test {

using Tag = RegisterViewController::Tag;

// Runs the registration form against two school servers: the fixture's usual one, standing for the
// current school, and `second`, which the configuration names as the registration school. Tests
// fill the form by tag, submit it, and look at popups, focus, scroll offset, the requests each
// server got and the shared account data. The constructor has to start the second server and
// publish its address before show() builds a form. Two layout tests at the end do without the
// fixture and build one environment for each device.
class RegisterScreenTest : public AccountScreenTest {
protected:
    RegisterScreenTest()
    {
        // The server is started before its address is read, as the address goes into the
        // configuration two lines down.
        second.start();
        // Changes a copy of the values and publishes it as a new configuration, so the other
        // settings stay as they were.
        auto values = fnd::Configuration::shared()->values();
        values["servers"]["secondSchool"] = second.baseUrl();
        fnd::Configuration::setShared(std::make_shared<fnd::Configuration>(values, nlohmann::json::object()));
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete when the account site gets the folder. The school starts without
        // accounts.
        std::ofstream(secondData.path() / "accounts.json") << R"({"accounts": [], "refused": "{'result':0}"})";
        schoolserver::AccountSite::install(second, secondData.path(), {});
        svc::ImClient::setShared(im);
    }
    ~RegisterScreenTest() override
    {
        // The shared client is global and would outlast the test, so it is taken back before the
        // members go. The server is stopped here too, while its data folder still exists.
        svc::ImClient::setShared(nullptr);
        second.stop();
    }
    // With a login screen the form is pushed on top of it; without one the form is the root. The
    // way back differs between the two.
    void show(bool withLogin = true)
    {
        if (withLogin) {
            login = std::make_shared<LoginViewController>();
            navigation = driver().showInNavigation(login);
            screen = std::make_shared<RegisterViewController>();
            navigation->pushViewController(screen, false);
        } else {
            navigation = driver().showInNavigation(screen = std::make_shared<RegisterViewController>());
        }
        driver().settle();
    }
    ui::TextField& field(int tag) { return *screen->fieldWithTag(tag); }
    // setText() puts the text in as it is, past the limits that typing meets. That is how a
    // nine-character name gets as far as the submit check.
    void fill(const std::string& phone, const std::string& name, const std::string& password, const std::string& confirm)
    {
        const std::pair<int, std::string> values[] = {
            {Tag::kPhoneTag, phone}, {Tag::kUserNameTag, name}, {Tag::kPasswordTag, password}, {Tag::kConfirmTag, confirm}};
        for (const auto& [tag, text] : values) field(tag).setText(text);
    }
    // Submits and lets the popup close: the focused, emptied field's tag (0 when none is focused).
    int refusedField(const std::string& message)
    {
        screen->registerBtnClick();
        EXPECT_TRUE(alertShows(message)) << message;
        // The field gets its focus once the popup has closed by itself, so the clock goes just
        // past the popup's time.
        driver().advance(RegisterViewController::kPopupSeconds + 0.1);
        // A focused field that still has text gives a negative tag, so comparing with the expected
        // tag checks the focus and the emptying in one go.
        for (int tag = Tag::kPhoneTag; tag <= Tag::kConfirmTag; ++tag)
            if (field(tag).isEditing()) return field(tag).text().empty() ? tag : -tag;
        return 0;
    }
    // Counterpart of requestsFor() for the registration school: picks the recorded requests of one
    // action, in the order they came.
    std::vector<schoolserver::SchoolServer::Request> secondRequests(const std::string& action)
    {
        std::vector<schoolserver::SchoolServer::Request> found;
        for (const auto& request : second.requests())
            if (request.action == action) found.push_back(request);
        return found;
    }

    schoolserver::SchoolServer second;
    TempDir secondData{"parlora-second"};
    std::shared_ptr<testsupport::FakeImClient> im = std::make_shared<testsupport::FakeImClient>();
    std::shared_ptr<LoginViewController> login;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<RegisterViewController> screen;
};

// Each row is valid up to the check it is meant for, so the table also fixes the order of the
// checks: phone, name, password, confirmation.
TEST_F(RegisterScreenTest, EachFailedCheckNamesItsFieldAndEmptiesIt)
{
    show();
    struct Case {
        std::string phone, name, password, confirm, message;
        int tag;
    };
    // With the other three fields empty the general message appears, but with the name alone
    // missing the name's own message does. Length counts characters, not bytes: "李雷" is two
    // characters in six bytes and passes the 2 to 8 rule.
    const Case cases[] = {
        {"", "", "", "", "请完善注册信息。", Tag::kPhoneTag},
        {"1381234567", "ab", "abcdef", "abcdef", "请输入正确的手机号", Tag::kPhoneTag},
        {"13812345678", "", "", "", "请完善注册信息。", Tag::kUserNameTag},
        {"13812345678", "", "abcdef", "abcdef", "用户名不能为空。", Tag::kUserNameTag},
        {"13812345678", "a", "abcdef", "abcdef", "用户名长度为2-8个字符。", Tag::kUserNameTag},
        {"13812345678", "abcdefghi", "abcdef", "abcdef", "用户名长度为2-8个字符。", Tag::kUserNameTag},
        {"13812345678", "ab?c", "abcdef", "abcdef", "用户名不能有特殊字符。", Tag::kUserNameTag},
        {"13812345678", "li lei", "abcdef", "abcdef", "用户名不能有特殊字符。", Tag::kUserNameTag},
        {"13812345678", "李雷", "", "abcdef", "密码不能为空。", Tag::kPasswordTag},
        {"13812345678", "李雷", "abcde", "abcde", "密码长度必须为6~16个字符。", Tag::kPasswordTag},
        {"13812345678", "李雷", "abc'def", "abc'def", "密码中不能含有'", Tag::kPasswordTag},
        {"13812345678", "李雷", "abc\"def", "abc\"def", "密码中不能含有\"", Tag::kPasswordTag},
        {"13812345678", "李雷", "abcdef", "", "确认密码不能为空。", Tag::kConfirmTag},
        {"13812345678", "李雷", "abcdef", "abcdeg", "密码不一致。", Tag::kConfirmTag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + " " + c.name);
        fill(c.phone, c.name, c.password, c.confirm);
        EXPECT_EQ(refusedField(c.message), c.tag);
        closeAlerts();
        // Ends the focus this row caused, so the next row cannot read it as its own result.
        ui::Keyboard::endEditing(screen->view(), true);
    }
    // Neither school may hear of a form that failed a check.
    EXPECT_TRUE(secondRequests("quickRegister").empty());
    EXPECT_TRUE(requestsFor("quickRegister").empty());
}

TEST_F(RegisterScreenTest, EnteringAFieldTooEarlySendsThePupilBack)
{
    show();
    struct Case {
        int entered;
        std::string message;
    };
    for (const Case& c : {Case{Tag::kUserNameTag, "请输入有效的手机号"}, Case{Tag::kPasswordTag, "用户名不能为空"},
                          Case{Tag::kConfirmTag, "密码长度必须为6~16个字符"}}) {
        SCOPED_TRACE(c.message);
        // Spoils the field before the one entered: a three-digit phone for the name, a name of two
        // spaces for the password, five characters for the confirmation. Spaces alone count as no
        // name.
        fill(c.entered == Tag::kUserNameTag ? "123" : "13812345678", c.entered == Tag::kPasswordTag ? "  " : "李雷",
             "abcde", "x");
        ASSERT_TRUE(keys.focus(field(c.entered)));
        EXPECT_TRUE(alertShows(c.message));
        driver().advance(RegisterViewController::kPopupSeconds + 0.1);
        // After the popup the entered field has the focus and has lost its text: entering the name
        // with phone "123" empties "李雷".
        EXPECT_TRUE(field(c.entered).isEditing());
        EXPECT_TRUE(field(c.entered).text().empty());
        ui::Keyboard::endEditing(screen->view(), true);
    }
}

TEST_F(RegisterScreenTest, TypingRespectsTheLimitsAndTheCompositionOfTheName)
{
    show();
    keys.focus(field(Tag::kPhoneTag));
    type(field(Tag::kPhoneTag), "138a");
    EXPECT_EQ(field(Tag::kPhoneTag).text(), "138");
    // A paste with a character that is no digit is refused as a whole; the digits in it are not
    // picked out.
    EXPECT_FALSE(keys.pasteText(field(Tag::kPhoneTag), "1 2"));
    // "138" leaves room for eight more digits, so the "9" is dropped.
    type(field(Tag::kPhoneTag), "123456789");
    EXPECT_EQ(field(Tag::kPhoneTag).text(), "13812345678");
    ui::TextField& name = field(Tag::kUserNameTag);
    ASSERT_TRUE(keys.focus(name));
    type(name, "ab?cdefg");
    EXPECT_EQ(name.text(), "ab?cdefg") << "eight characters with '?' are not cut";
    // The limit counts what remains without the '?'. "abcdefg?" plus "h" leaves eight and stays;
    // adding "i" leaves nine, and the text becomes the first eight of those, with the '?' gone.
    name.setText("abcdefg?");
    type(name, "h");
    EXPECT_EQ(name.text(), "abcdefg?h") << "eight without '?' are not cut";
    type(name, "i");
    EXPECT_EQ(name.text(), "abcdefgh") << "nine without '?': the first eight of them";
    ASSERT_TRUE(keys.focus(field(Tag::kPasswordTag)));
    type(field(Tag::kPasswordTag), std::string(17, 'p'));
    EXPECT_EQ(field(Tag::kPasswordTag).text().size(), 16u);

    ASSERT_TRUE(keys.focus(name));
    // Composition belongs to the Chinese input mode: the letters "hong" are marked text until a
    // character is chosen, and cutting them would break the input.
    ui::Keyboard::shared().setInputModePrimaryLanguage("zh-Hans");
    name.setText("李雷韩梅梅小明小");
    ASSERT_TRUE(name.setMarkedText("hong"));
    EXPECT_EQ(name.text(), "李雷韩梅梅小明小hong") << "not cut while composing";
    // Eight characters were there before, so the committed "红" is the ninth and is the one cut
    // off.
    ASSERT_TRUE(name.commitMarkedText("红"));
    EXPECT_EQ(name.text(), "李雷韩梅梅小明小") << "cut once composition ends";
}

// Each step down the form scrolls 40 points further: 80 for the name, 120 for the password, 160
// for the confirmation, and 0 when editing ends. The clock moves on before each reading so the
// scrolling can finish.
TEST_F(RegisterScreenTest, EntryScrollsTheFormAndReturnMovesOnOrSaysWhatIsWrong)
{
    show();
    fill("13812345678", "李雷", "abcde", "abcdef");
    ASSERT_TRUE(keys.focus(field(Tag::kUserNameTag)));
    driver().advance(1);
    EXPECT_EQ(screen->tableView().contentOffset().y, 80);
    EXPECT_TRUE(screen->textFieldShouldReturn(field(Tag::kUserNameTag)));
    driver().advance(1);
    EXPECT_TRUE(field(Tag::kPasswordTag).isEditing());
    EXPECT_EQ(screen->tableView().contentOffset().y, 120);
    // Return on a password of five characters says what is wrong and does not move on to the
    // confirmation.
    screen->textFieldShouldReturn(field(Tag::kPasswordTag));
    EXPECT_TRUE(alertShows("密码长度必须为6~16个字符")) << "five characters";
    closeAlerts();
    // Long enough now, but different from the "abcdef" in the confirmation, which sets up the
    // mismatch two steps later.
    field(Tag::kPasswordTag).setText("abcdeg");
    screen->textFieldShouldReturn(field(Tag::kPasswordTag));
    driver().advance(1);
    ASSERT_TRUE(field(Tag::kConfirmTag).isEditing());
    EXPECT_EQ(screen->tableView().contentOffset().y, 160);
    screen->textFieldShouldReturn(field(Tag::kConfirmTag));
    EXPECT_TRUE(alertShows("两次输入的密码不一致"));
    closeAlerts();
    field(Tag::kConfirmTag).setText("abcdeg");
    screen->textFieldShouldReturn(field(Tag::kConfirmTag));
    driver().advance(1);
    EXPECT_FALSE(field(Tag::kConfirmTag).isEditing()) << "matching passwords end editing";
    EXPECT_EQ(screen->tableView().contentOffset().y, 0);
}

TEST_F(RegisterScreenTest, AKeyboardThatCoversNothingLeavesTheFormWhereItIs)
{
    // Set before the form is shown. The same steps that scroll by 80, 120 and 160 with a keyboard
    // in the way must not scroll at all here.
    ui::Keyboard::shared().setHeight(0);
    show();
    fill("13812345678", "李雷", "abcdef", "abcdef");
    ASSERT_TRUE(keys.focus(field(Tag::kUserNameTag)));
    driver().advance(1);
    for (const int tag : {Tag::kUserNameTag, Tag::kPasswordTag, Tag::kConfirmTag}) {
        screen->textFieldShouldReturn(field(tag));
        driver().advance(1);
        EXPECT_EQ(screen->tableView().contentOffset().y, 0) << tag << ": the phone field stays in sight";
    }
}

TEST_F(RegisterScreenTest, ASuccessGoesToTheSecondSchoolAndWritesAFreshAccount)
{
    AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    // Leftovers of the account in use until now. The success has to replace them, with "" for the
    // class and "0" for the parents' number.
    info.classId = "301";
    info.parentsTelephone = kParentPhone;
    show();
    // A space inside the name is refused and not quietly removed, so what the pupil sees is what
    // would be sent.
    fill("13812345678", "李 雷", "abcdef", "abcdef");
    EXPECT_EQ(refusedField("用户名不能有特殊字符。"), Tag::kUserNameTag) << "the name is checked as it is sent";
    closeAlerts();
    fill("13812345678", "李雷", "abcdef", "abcdef");
    screen->registerBtnClick();
    // Disabled as soon as the request is on its way, which keeps a second tap from registering
    // twice.
    EXPECT_FALSE(screen->registerBtn().isEnabled());
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<SuccessViewController*>(driver().topController()) != nullptr; }));
    const auto sent = secondRequests("quickRegister");
    ASSERT_EQ(sent.size(), 1u);
    // The order is part of the request: domain, name, password, phone number.
    EXPECT_EQ(sent[0].paras, nlohmann::json({"parlora", "李雷", "abcdef", "13812345678"}));
    EXPECT_TRUE(requestsFor("quickRegister").empty()) << "not the current school";
    EXPECT_EQ(info.userName, "李雷");
    EXPECT_EQ(info.userId, 2001);
    EXPECT_EQ(info.domainId, "parlora");
    // The account now points at the registration school, so later requests go there and not to the
    // former one.
    EXPECT_EQ(info.schoolUrl, second.baseUrl());
    EXPECT_EQ(info.parentsTelephone, "0");
    EXPECT_EQ(info.classId, "");
    EXPECT_EQ(info.realName, "");
    auto* page = dynamic_cast<SuccessViewController*>(driver().topController());
    EXPECT_EQ(page->nameLabel().text(), "用户名：李雷");
    // The login screen and the success page: back from the page cannot reach a form that has
    // already been sent.
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the page took the form's place";

    page->confirmClick();
    driver().advance(1);
    EXPECT_NE(dynamic_cast<ui::SideMenuController*>(navigation->viewControllers().back().get()), nullptr);
    // Confirming logs in to the chat under domain and user id joined by an underscore, here
    // "parlora" and 2001.
    EXPECT_EQ(im->lastUserName, "parlora_2001");
}

TEST_F(RegisterScreenTest, RefusalsAndFailuresLeaveTheAccountAndEnableTheButton)
{
    // A copy, not a reference: appInfo() hands out the live object, and comparing that with itself
    // would prove nothing.
    const AppInfo before = *DataSource::sharedDataSource()->appInfo();
    struct Case {
        schoolserver::SchoolServer::Reply reply;
        std::string title, message;
    };
    // Result 0 means the name is taken, and a negative one gives the general text. The HTTP 500
    // has no usable body and is told as a network problem.
    const Case cases[] = {{{200, R"({"result":0})"}, "注册失败", " 用户已存在。"},
                          {{200, R"({"result":-1})"}, "注册失败", "注册失败。"},
                          {{500, "down"}, "注册失败", "请求超时，请检查网络连接是否正常"}};
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        second.setReply("quickRegister", c.reply);
        fill("13812345678", "李雷", "abcdef", "abcdef");
        screen->registerBtnClick();
        ASSERT_TRUE(waitForAlert(c.message));
        // The click disabled the button, so it has to come back after a failure, or the pupil
        // could not try again.
        EXPECT_TRUE(screen->registerBtn().isEnabled());
        const AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        EXPECT_EQ(info.userName, before.userName);
        EXPECT_EQ(info.userId, before.userId);
        EXPECT_EQ(info.schoolUrl, before.schoolUrl);
        // Clears the alert before the next reply, as alerts of an earlier pass could satisfy the
        // wait.
        closeAlerts();
    }
}

TEST_F(RegisterScreenTest, BackPopsToTheLoginOrPutsANewOneInPlace)
{
    show(true);
    screen->backButtonClick();
    driver().advance(1);
    EXPECT_EQ(driver().topController(), login.get());

    // Starts afresh with the form as the root, so there is nothing to pop to and back has to put a
    // new login screen in the form's place.
    show(false);
    screen->backButtonClick();
    driver().advance(1);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_NE(dynamic_cast<LoginViewController*>(navigation->viewControllers().front().get()), nullptr);
}

TEST_F(RegisterScreenTest, TheHostPaintsTheForm)
{
    show();
    fill("13812345678", "李雷", "abcdef", "abcdef");
    driver().settle();
    TempDir folder("parlora-register");
    const auto file = folder.path() / "register.png";
    ASSERT_TRUE(testsupport::saveScreenPng(file, 2));
    // QImage is null when the file cannot be read as a picture, so this checks the content and not
    // just that a file exists.
    EXPECT_FALSE(QImage(QString::fromStdString(file.string())).isNull());
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

// The submit button carries "注册" in a type made for its size: the phone's 280 by 44 button keeps its type, the
// tablet's 480 by 60 one sets it in the kit's tablet type of 60-point buttons, the title whole inside the button.
TEST(RegisterLayoutTest, TheSubmitButtonsTitleIsSetForTheDevicesButton)
{
    struct Case {
        ui::Device device;
        ui::Size button;
        double type;
    };
    for (const Case& c :
         {Case{ui::Device::phone320x568(), {280, 44}, 18}, Case{ui::Device::tablet768x1024(), {480, 60}, 22}}) {
        SCOPED_TRACE(c.device.pixelSizeName());
        // The device is fixed when the environment is made, so each pass needs its own. The reset
        // is declared after it and is therefore undone first.
        testsupport::ScreenEnvironment::Options options;
        options.device = c.device;
        testsupport::ScreenEnvironment env(options);
        const shelltest::SharedStateReset reset;
        auto screen = std::make_shared<RegisterViewController>();
        env.driver().showInNavigation(screen);
        env.driver().settle();
        ui::Button& button = screen->registerBtn();
        EXPECT_EQ(button.frame().size, c.button);
        EXPECT_EQ(button.titleLabel().font().size, c.type);
        // A line taller than the button would have its title cut off, so the type size alone is
        // not enough.
        EXPECT_LE(ui::FontMetrics::shared().lineHeight(button.titleLabel().font()), button.frame().height());
    }
}

// The form draws its own title bar, "Title.png" across the width with the square back button "fanhui.png" and
// "快速注册" in bold, 44 points high on a phone and 60 on a tablet, with the form right below it; the navigation
// bar, which would draw the back picture as a tinted square, stays hidden.
TEST(RegisterLayoutTest, TheFormHasItsPictureTitleBarWithTheFormBelow)
{
    struct Case {
        ui::Device device;
        double bar, type;
    };
    for (const Case& c : {Case{ui::Device::phone320x568(), 44, 20}, Case{ui::Device::tablet768x1024(), 60, 32}}) {
        SCOPED_TRACE(c.device.pixelSizeName());
        testsupport::ScreenEnvironment::Options options;
        options.device = c.device;
        testsupport::ScreenEnvironment env(options);
        const shelltest::SharedStateReset reset;
        auto screen = std::make_shared<RegisterViewController>();
        auto navigation = env.driver().showInNavigation(screen);
        env.driver().settle();
        EXPECT_TRUE(navigation->isNavigationBarHidden());
        PictureTitleBar& bar = screen->titleBar();
        // The width comes from the device, so the same expectation holds for the phone and the
        // tablet.
        const double width = c.device.screenSize().width;
        EXPECT_EQ(bar.frame(), (ui::Rect{0, 0, width, c.bar}));
        // Stops the test when the picture is missing, because the next line reads its name through
        // the pointer.
        ASSERT_TRUE(bar.image());
        EXPECT_EQ(bar.image()->name, "Title.png");
        ASSERT_TRUE(bar.backButton().image(ui::Normal));
        EXPECT_EQ(bar.backButton().image(ui::Normal)->name, "fanhui.png");
        // The button is a square as high as the bar: 44 by 44 on the phone, 60 by 60 on the
        // tablet.
        EXPECT_EQ(bar.backButton().frame(), (ui::Rect{0, 0, c.bar, c.bar}));
        EXPECT_EQ(bar.titleLabel().text(), "快速注册");
        EXPECT_TRUE(bar.titleLabel().font().bold);
        EXPECT_EQ(bar.titleLabel().font().size, c.type);
        // The table starts where the bar ends and reaches the bottom of the screen, with neither a
        // gap nor an overlap.
        EXPECT_DOUBLE_EQ(screen->tableView().frame().minY(), c.bar);
        EXPECT_DOUBLE_EQ(screen->tableView().frame().maxY(), c.device.screenSize().height);
    }
}

}  // namespace register_view_controller_test
} // namespace accounttest
