// The settings screen: password row, reminder, cache, share and about links, help, disclaimer, log-out and the
// binding by a typed number.
#include "AccountScreenTest.h"

#include "core/AppClock.h"
#include "core/NotificationHelper.h"
#include "core/request/RequestType.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/StorageFolders.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "platform/services/Analytics.h"
#include "platform/services/LocalNotificationCenter.h"
#include "support/RecordingAnalytics.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/evkit/MyPickView.h"
#include "shell/AlertPwdViewController.h"
#include "shell/BindMobileViewController.h"
#include "shell/FeedbackViewController.h"
#include "shell/LoginViewController.h"
#include "shell/MainViewController.h"
#include "shell/SettingAlertView.h"
#include "shell/SettingViewController.h"
#include "shell/ShareSheet.h"
#include "support/FakeImClient.h"
#include "support/HostScreenRendering.h"
#include "support/TableDriver.h"

#include <QImage>

namespace accounttest {
namespace setting_view_controller_test {

namespace fs = std::filesystem;

// Drives the settings screen on top of a side-menu container and checks what a tap on its rows
// leaves behind: alerts, sheets, requests, pushed screens, stored settings and scheduled
// reminders. The fixture puts a fake IM client and a recording analytics object into process-wide
// slots and takes them out again when it goes. A test first prepares the account, the stored
// setting or the server's reply, then calls show(), then taps by section and row. Time moves
// through the driver: settle() and advance() let slides, HUD steps and pushes run, while waitFor()
// and waitForAlert() wait for answers that come from the server.
class SettingScreenTest : public AccountScreenTest {
protected:
    SettingScreenTest()
    {
        // The members declared further down are initialised before this body runs, so im and
        // analytics already exist here.
        svc::ImClient::setShared(im);
        // Counts how often the notice lists are cleared. Cancelling the log-out must leave the
        // count at 0, confirming it must bring it to 1.
        ScreenMakers::setNoticeListsClear([this] { ++listClears; });
        // install() hands back the object it replaces; the destructor needs it to restore the slot
        // for the next test.
        previousAnalytics = services::Analytics::install(analytics);
    }
    ~SettingScreenTest() override
    {
        services::Analytics::install(previousAnalytics);
        // The slot is process-wide, so it is emptied here and the next test does not meet this
        // test's client.
        svc::ImClient::setShared(nullptr);
    }

    // The settings above a main container, as the side menu pushes them.
    void show()
    {
        // Two bare view controllers are enough for the container, since the tests need it as the
        // screen below the settings and not for its content.
        container = std::make_shared<ui::SideMenuController>(std::make_shared<ui::ViewController>(),
                                                             std::make_shared<ui::ViewController>());
        navigation = driver().showInNavigation(container);
        screen = std::make_shared<SettingViewController>();
        // The push is not animated, so after settle() the table can be read at its final place. A
        // test that looks at the slide itself has to build the stack by hand.
        navigation->pushViewController(screen, false);
        driver().settle();
    }
    // The rows by section and row: 0/0 is the password, 1/0 the reminder switch and 1/1 its time,
    // 2/1 the cache, and 3/0 to 3/4 are share, about, help, disclaimer and log-out.
    bool select(int section, int row) { return testsupport::TableDriver(driver()).selectRow(screen->tableView(), {section, row}); }
    ui::TableViewCell* cell(int section, int row) { return screen->tableView().cellForRow({section, row}); }
    // Looks the switch up anew on each call, because turning it rebuilds its row and a kept
    // reference could point to the old one. The row must exist and carry a switch as its
    // accessory, as neither is checked here.
    ui::Switch& switchOf(int section)
    {
        return *dynamic_cast<ui::Switch*>(cell(section, 0)->accessoryView());
    }
    std::shared_ptr<svc::LocalNotificationCenter> notifications() { return driver().app().localNotifications(); }

    std::shared_ptr<testsupport::FakeImClient> im = std::make_shared<testsupport::FakeImClient>();
    std::shared_ptr<services::RecordingAnalytics> analytics = std::make_shared<services::RecordingAnalytics>();
    std::shared_ptr<services::Analytics> previousAnalytics;
    int listClears = 0;
    // The fixture shares ownership of the container and the screen. A test that checks that they
    // are released has to reset these members first.
    std::shared_ptr<ui::SideMenuController> container;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<SettingViewController> screen;
};

// The bar is visible while the settings are on top and hidden over the container, so going back
// has to switch it off again as well as pop the screen.
TEST_F(SettingScreenTest, TheBarCarriesTheWayBackToTheContainerWhichGetsItsHiddenBarBack)
{
    show();
    ASSERT_TRUE(navigation->isNavigationBarHidden() == false);
    ASSERT_NE(screen->navigationItem().leftBarButtonItem(), nullptr);
    screen->navigationItem().leftBarButtonItem()->trigger();
    // One second of app time lets the way back finish before the stack is read.
    driver().advance(1);
    EXPECT_EQ(navigation->viewControllers().back(), container);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}

TEST_F(SettingScreenTest, TheGuestIsToldAndNothingIsSent)
{
    // The user name "apple" is what makes this account the guest; the home screen shows the same
    // name after a guest login in the log-out test. It is set before show() so that the screen
    // meets the guest from its start.
    DataSource::sharedDataSource()->appInfo()->userName = "apple";
    show();
    ASSERT_TRUE(select(0, 0));
    ASSERT_TRUE(alertShows("您是游客身份，暂不能使用该功能"));
    // Gives a wrongly started request or push the time to show itself before the two checks.
    driver().advance(1);
    EXPECT_TRUE(server().requests().empty());
    EXPECT_EQ(driver().topController(), screen.get());
}

TEST_F(SettingScreenTest, ThePasswordRowOpensTheChangeWithABoundPhoneAndTheBindingWithout)
{
    struct Case {
        std::string phone;
        bool opensChange;
    };
    // The phone "0" stands for no bound phone, so that case must lead to the binding screen and a
    // real number to the password change.
    for (const Case& c : {Case{kParentPhone, true}, Case{"0", false}}) {
        SCOPED_TRACE(c.phone);
        writeAccounts(c.phone);
        show();
        ASSERT_TRUE(select(0, 0));
        // Read straight after the tap, before waitFor() lets the answer in; later the cover would
        // already be gone.
        ASSERT_NE(screen->coverView(), nullptr);
        EXPECT_FALSE(screen->coverView()->isHidden()) << "the cover is up while request 90 runs";
        // The next screen depends on the server's answer, so the test waits for a change of the
        // top screen and then lets the push run out.
        ASSERT_TRUE(waitFor([&] { return driver().topController() != screen.get(); }));
        driver().advance(1);
        auto* top = driver().topController();
        // The two checks together pin one screen: with a bound phone the first cast must succeed
        // and the second must give null, without one it is the other way round.
        EXPECT_EQ(dynamic_cast<AlertPwdViewController*>(top) != nullptr, c.opensChange);
        EXPECT_EQ(dynamic_cast<BindMobileViewController*>(top) != nullptr, !c.opensChange);
        EXPECT_TRUE(screen->coverView()->isHidden());
        const auto sent = requestsFor("getParentsPhoneByAlias");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].paras, nlohmann::json({"parlora", "demo"}));
        // The record of requests is emptied so that the count of one in the next round covers that
        // round's lookup alone.
        server().clearRequests();
    }
}

TEST_F(SettingScreenTest, AFailedLookupSaysSoAndLeavesTheScreen)
{
    server().setReply("getParentsPhoneByAlias", {500, "down"});
    show();
    ASSERT_TRUE(select(0, 0));
    ASSERT_TRUE(waitForAlert("获取信息失败，请检查网络"));
    // The cover has to go on failure too, or the pupil would be left in front of a blocked screen.
    EXPECT_TRUE(screen->coverView()->isHidden());
    EXPECT_EQ(driver().topController(), screen.get());
}

TEST_F(SettingScreenTest, SwitchingTheReminderOnWithoutATimeSchedulesTomorrowAtEight)
{
    AppSetting& setting = *DataSource::sharedDataSource()->appSetting();
    // The reminder starts switched off and without a time, so the row, the stored time and the
    // notification checked below all come from turning the switch.
    setting.remindStudy = false;
    setting.remindTime.clear();
    show();
    // The section has one row while the reminder is off; turning it on adds the time row as row 1.
    ASSERT_EQ(screen->tableView().numberOfRows(1), 1);
    ASSERT_TRUE(driver().setSwitch(switchOf(1), true));
    driver().advance(1);
    EXPECT_TRUE(setting.remindStudy);
    EXPECT_EQ(setting.remindTime, "20:00");
    ASSERT_EQ(screen->tableView().numberOfRows(1), 2);
    EXPECT_EQ(cell(1, 1)->detailTextLabel().text(), "20:00");
    const auto scheduled = notifications()->scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    const fnd::Date now = AppClock::now();
    // The expected date comes from NotificationHelper itself, so the next check adds a bound that
    // does not rest on it: 4 * 3600 seconds, more than four hours from now.
    EXPECT_EQ(scheduled[0].fireDate, NotificationHelper::fireDate("20:00", true, now));
    EXPECT_GT(scheduled[0].fireDate.secondsSince(now), 4 * 3600.0) << "not today";

    // Turning the switch off has to undo the whole effect: the time row, the scheduled
    // notification and the badge.
    ASSERT_TRUE(driver().setSwitch(switchOf(1), false));
    driver().advance(1);
    EXPECT_FALSE(setting.remindStudy);
    EXPECT_EQ(screen->tableView().numberOfRows(1), 1);
    EXPECT_TRUE(notifications()->scheduledLocalNotifications().empty());
    EXPECT_EQ(notifications()->applicationIconBadgeNumber(), 0);
}

// The reminder switch stands at the right end of its row in every frame the pupil sees: while the screen slides
// in, and at once when the switch is turned off and on (its row is built anew), never over "每天".
TEST_F(SettingScreenTest, TheReminderSwitchStandsAtTheRowsEndFromTheFirstFrame)
{
    // Does not use show(), which pushes without animation and settles; here the frames during the
    // slide are what is looked at.
    DataSource::sharedDataSource()->appSetting()->remindStudy = true;
    container = std::make_shared<ui::SideMenuController>(std::make_shared<ui::ViewController>(),
                                                         std::make_shared<ui::ViewController>());
    navigation = driver().showInNavigation(container);
    screen = std::make_shared<SettingViewController>();
    // An ASSERT inside this lambda ends the lambda and not the test, so the frames that follow are
    // still looked at after a failure.
    const auto atItsPlace = [this](const char* when) {
        SCOPED_TRACE(when);
        ui::TableViewCell* row = cell(1, 0);
        ASSERT_NE(row, nullptr);
        ui::View* control = row->accessoryView();
        ASSERT_NE(control, nullptr);
        // The presentation frame is where the switch is drawn at this moment, the plain frame is
        // where it will end. If the two are equal, no animation is moving the switch within its
        // row.
        const ui::Rect shown = ui::ViewAnimator::shared().presentationFrame(*control);
        EXPECT_EQ(shown, control->frame()) << "the switch does not travel inside its row";
        // The right edge keeps 15 points from the row's end: in a row 375 wide it must lie at 360,
        // give or take half a point.
        EXPECT_NEAR(shown.maxX(), row->bounds().width() - 15, 0.5);
        const ui::Label& text = row->textLabel();
        // The end of the words is measured from the font, because the label's frame may be wider
        // than the text in it.
        const double textEnd = text.frame().minX() + ui::FontMetrics::shared().widthOf(text.text(), text.font());
        EXPECT_GT(shown.minX(), textEnd) << "clear of \"每天提醒我学习\"";
    };
    navigation->pushViewController(screen, true);
    driver().settle();
    atItsPlace("the first frame of the slide");
    // Thirty steps of a sixtieth make half a second of the slide, looked at frame by frame; the
    // longer step after the loop brings it to its end.
    for (int frame = 0; frame < 30; ++frame) {
        driver().advance(1.0 / 60);
        atItsPlace("sliding in");
    }
    driver().advance(1);
    // The place is checked before any time passes and again one frame later, since a freshly built
    // row could start with its switch elsewhere and slide it into place.
    for (bool on : {false, true}) {
        ASSERT_TRUE(driver().setSwitch(switchOf(1), on));
        atItsPlace(on ? "switched on" : "switched off");
        driver().advance(1.0 / 60);
        atItsPlace("a frame later");
    }
}

TEST_F(SettingScreenTest, APickedTimeIsShownStoredAndScheduled)
{
    // Must be on before show(), because the time row tapped next exists only while the reminder is
    // on.
    DataSource::sharedDataSource()->appSetting()->remindStudy = true;
    show();
    ASSERT_TRUE(select(1, 1));
    auto* picker = driver().find<MyPickView>();
    ASSERT_NE(picker, nullptr);
    driver().pickTime(picker->picker(), 7, 30);
    ASSERT_TRUE(driver().tap(picker->confirmButton()));
    driver().advance(1);
    // The hour is written with two digits: 7 and 30 become "07:30".
    EXPECT_EQ(DataSource::sharedDataSource()->appSetting()->remindTime, "07:30");
    EXPECT_EQ(cell(1, 1)->detailTextLabel().text(), "07:30");
    // After the pick exactly one reminder is scheduled, so a changed time must not leave a second
    // one beside it.
    ASSERT_EQ(notifications()->scheduledLocalNotifications().size(), 1u);
}

TEST_F(SettingScreenTest, TheReminderTimeRowShowsTheStoredTimeAtOnceAndThePickerOpensAtIt)
{
    struct Case {
        std::string stored;
        int hour, minute;
    };
    // A stored time is shown as it is, while an empty one falls back to 20:00, both in the row and
    // on the wheel.
    for (const Case& c : {Case{"07:15", 7, 15}, Case{"", 20, 0}}) {
        SCOPED_TRACE(c.stored);
        AppSetting& setting = *DataSource::sharedDataSource()->appSetting();
        // Starts switched off so that turning the switch builds the time row within the test.
        setting.remindStudy = false;
        setting.remindTime = c.stored;
        const std::string shown = c.stored.empty() ? "20:00" : c.stored;
        show();
        ASSERT_TRUE(driver().setSwitch(switchOf(1), true));
        // A twentieth of a second is about three frames at sixty a second. The time has to be in
        // the row by then and not only after the row has finished appearing.
        driver().advance(0.05);
        ASSERT_EQ(screen->tableView().numberOfRows(1), 2);
        ui::TableViewCell* row = cell(1, 1);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->detailTextLabel().text(), shown);
        driver().settle();
        // The right text alone does not prove that it can be seen, so the label must also have a
        // width and end inside the row.
        const ui::Rect detail = row->detailTextLabel().frame();
        EXPECT_GT(detail.width(), 0) << "the time is drawn, not an empty row";
        EXPECT_LE(detail.maxX(), row->bounds().width());

        ASSERT_TRUE(select(1, 1));
        auto* picker = driver().find<MyPickView>();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->picker().hour(), c.hour);
        EXPECT_EQ(picker->picker().minute(), c.minute);
        ASSERT_TRUE(driver().tap(picker->confirmButton()));
        driver().advance(1);
        EXPECT_EQ(setting.remindTime, shown) << "confirming an unturned wheel keeps the time";
        EXPECT_EQ(cell(1, 1)->detailTextLabel().text(), shown);
        // Lets go of this round's screens before show() builds the next stack.
        navigation.reset();
        screen.reset();
    }
}

TEST_F(SettingScreenTest, CacheSizesReadInOneDecimalWithTheirUnit)
{
    // The larger unit starts above 1024 and not at it: 1024 stays "1024.0B", while 1536 / 1024
    // gives "1.5KB". The last value needs the LL, because 3 << 30 does not fit a 32-bit int.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0.0B"}, {1024, "1024.0B"}, {1536, "1.5KB"}, {1536 * 1024, "1.5MB"}, {3LL << 30, "3.0GB"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(SettingViewController::cacheSizeText(bytes), text) << bytes;
}

TEST_F(SettingScreenTest, ClearingTheCacheRunsTheHudStepsOnTheClock)
{
    // The folder is filled before show(), as the row must already show its size when the screen
    // opens. The exact "1.5KB" also requires that nothing else adds to the cache.
    const fs::path pictures = fnd::StorageFolders::tmp() / "wordIMG";
    fs::create_directories(pictures);
    // The unnamed stream closes at the end of this statement, so all 1536 bytes are written before
    // the size is taken.
    std::ofstream(pictures / "word.png") << std::string(1536, 'x');
    show();
    EXPECT_EQ(cell(2, 1)->detailTextLabel().text(), "1.5KB");
    ASSERT_TRUE(select(2, 1));
    auto* sheet = ui::ActionSheet::topSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), "确定清除本地所有缓存数据？");
    ASSERT_TRUE(driver().pressSheetButton(sheet->destructiveButtonIndex()));
    // settle() brings up the first HUD without moving on to the second. One second later it
    // reports success, and after another 1.5 seconds it is gone.
    driver().settle();
    ASSERT_NE(screen->hud(), nullptr);
    EXPECT_EQ(screen->hud()->labelText(), "正在清除缓存");
    EXPECT_FALSE(fs::exists(pictures)) << "the cache goes first";
    driver().advance(1.0);
    ASSERT_NE(screen->hud(), nullptr);
    EXPECT_EQ(screen->hud()->labelText(), "清除成功");
    EXPECT_EQ(screen->hud()->mode(), ui::ProgressHUD::Mode::CustomView);
    EXPECT_EQ(cell(2, 1)->detailTextLabel().text(), "0.0B");
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
    driver().advance(1.5);
    EXPECT_EQ(screen->hud(), nullptr);
    EXPECT_TRUE(ui::ProgressHUD::visibleHUDs(&screen->view()).empty());
}

TEST_F(SettingScreenTest, CancellingTheLogoutChangesNothing)
{
    im->login("parlora_1001", "x", {});
    // Brings the fake client to the logged-in state, which cancelling must keep.
    im->finishLogin();
    driver().settle();
    show();
    ASSERT_TRUE(select(3, 4));
    ASSERT_TRUE(alertShows("是否确认退出当前账号？"));
    // Button 0 cancels and button 1 confirms, as the next test uses it.
    ASSERT_TRUE(driver().pressAlertButton(0));
    driver().advance(1);
    EXPECT_TRUE(im->isLoggedIn());
    EXPECT_EQ(listClears, 0);
    const AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    EXPECT_TRUE(info.autoLogin);
    EXPECT_EQ(info.passWord, kPassword);
    EXPECT_EQ(driver().topController(), screen.get());
}

TEST_F(SettingScreenTest, ConfirmingTheLogoutSignsOffAndLeavesTheLoginScreenAlone)
{
    im->login("parlora_1001", "x", {});
    im->finishLogin();
    driver().settle();
    show();
    // Weak pointers do not keep the old screens alive, so they can tell later whether the log-out
    // really released them.
    std::weak_ptr<SettingViewController> settings = screen;
    std::weak_ptr<ui::SideMenuController> oldContainer = container;
    ASSERT_TRUE(select(3, 4));
    ASSERT_TRUE(driver().pressAlertButton(1));
    driver().advance(1);
    EXPECT_FALSE(im->isLoggedIn());
    // The sign-off must also unbind; the fake client notes that in its list of calls.
    EXPECT_NE(std::find(im->calls.begin(), im->calls.end(), "logoff unbind"), im->calls.end());
    EXPECT_EQ(listClears, 1);
    const AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    EXPECT_FALSE(info.autoLogin);
    EXPECT_TRUE(info.passWord.empty());
    const auto stack = navigation->viewControllers();
    // The login replaces the whole stack instead of being pushed on it, so there is no way back
    // into the old account.
    ASSERT_EQ(stack.size(), 1u) << "no screen of the old account below the login";
    auto* login = dynamic_cast<LoginViewController*>(stack[0].get());
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(driver().findByText("设置"), nullptr) << "no back item into the settings";
    EXPECT_EQ(login->view().frame(), navigation->view().bounds());
    // The fixture's own shared pointers must go first, otherwise both weak pointers would stay
    // alive whatever the log-out did.
    screen.reset();
    container.reset();
    driver().settle();
    EXPECT_TRUE(settings.expired());
    EXPECT_TRUE(oldContainer.expired());

    // The next one in is the guest, who sees the guest's name and not the pupil's.
    ASSERT_TRUE(driver().tap("游客登录"));
    // Alerts that are up after the guest login are closed before the home screen is read.
    closeAlerts();
    driver().advance(1);
    auto entered = std::dynamic_pointer_cast<ui::SideMenuController>(navigation->viewControllers().back());
    ASSERT_NE(entered, nullptr);
    auto* home = dynamic_cast<MainViewController*>(entered->contentViewController());
    ASSERT_NE(home, nullptr);
    // rfind() with start 0 can match at the very beginning only, so this asks whether the label
    // starts with the guest's name.
    EXPECT_EQ(home->stuInfoLabel().text().rfind("姓名:apple", 0), 0u) << home->stuInfoLabel().text();
    EXPECT_EQ(driver().findByText("Lily"), nullptr);
    EXPECT_EQ(entered->view().frame(), navigation->view().bounds()) << "the home screen keeps its place";
}

// The opened links are recorded in the order of the taps: the about row opens its link directly,
// then come the two targets of the share sheet.
TEST_F(SettingScreenTest, AboutAndTheShareTargetsOpenHttpsAndMailtoLinks)
{
    show();
    ASSERT_TRUE(select(3, 1));
    ASSERT_TRUE(select(3, 0));
    auto* sheet = ui::ActionSheet::topSheet();
    ASSERT_NE(sheet, nullptr);
    // The order of the titles also fixes the indices pressed below: 0 is Weibo, 1 is mail.
    EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{ShareSheet::kWeiboTitle, ShareSheet::kMailTitle, "取消"}))
        << "no text-message target on a desktop";
    ASSERT_TRUE(driver().pressSheetButton(0));
    driver().advance(1);
    ASSERT_TRUE(select(3, 0));
    ASSERT_TRUE(driver().pressSheetButton(1));
    driver().advance(1);
    const auto& opened = driver().app().openedURLs();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], fnd::Configuration::shared()->string("servers.about"));
    EXPECT_EQ(opened[1].rfind("https://", 0), 0u) << opened[1];
    EXPECT_NE(opened[1].find("appkey=7bc2e2700957f65a4fbdd10b"), std::string::npos);
    EXPECT_EQ(opened[2].rfind("mailto:", 0), 0u) << opened[2];
    // The name consists of plain letters, which link encoding leaves as they are, so it can be
    // searched for directly.
    EXPECT_NE(opened[2].find("Parlora"), std::string::npos);
}

TEST_F(SettingScreenTest, HelpLeadsToFeedbackAndTheDisclaimerReadsLeftAligned)
{
    show();
    ASSERT_TRUE(select(3, 2));
    auto* popup = driver().find<SettingAlertView>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->alertTitleLable().text(), "帮助");
    driver().settle();
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
    ASSERT_TRUE(driver().tap(popup->ClickBtn()));
    driver().advance(1);
    EXPECT_NE(dynamic_cast<FeedbackViewController*>(driver().topController()), nullptr);
    // The popup has to be gone as well, or it would still lie over the screens after the feedback
    // opens.
    EXPECT_EQ(driver().find<SettingAlertView>(), nullptr);
    // Back to the settings, because the second half taps a row of the same screen.
    navigation->popViewController(false);
    driver().settle();

    ASSERT_TRUE(select(3, 3));
    auto* alert = driver().topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "免责申明");
    EXPECT_GT(alert->messageLabel().frame().size.height, 40);
    // The long text is set to the left while the title stays centred, so the alignment must not be
    // applied to the alert as a whole.
    EXPECT_EQ(alert->messageLabel().textAlignment(), ui::TextAlignment::Left);
    EXPECT_EQ(alert->titleLabel().textAlignment(), ui::TextAlignment::Center);
}

TEST_F(SettingScreenTest, ThePageLogAndTheVersionFailureFollowTheScreenInView)
{
    show();
    // The whole list is compared, so a page that begins twice would fail too.
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"begin SettingViewController"}));
    // Calls the request callback directly with no request and an empty error, so the failure
    // message needs no server.
    screen->requestTypeDidFailWithError(kRequestTypeGetLastVersion, nullptr, {});
    EXPECT_TRUE(alertShows("没有取到最新的版本信息，请检查网络连接！"));
    closeAlerts();
    navigation->popViewController(false);
    driver().settle();
    EXPECT_EQ(analytics->events.back(), "end SettingViewController");
    EXPECT_TRUE(SettingViewController::footerText().find("姓名:Lily   学校:Parlora") == 0);
}

TEST_F(SettingScreenTest, BindingATypedNumberSendsItAndReportsTheOutcome)
{
    // Both replies in this test have status 200; the word under 'result' decides between success
    // and failure.
    server().setReply("boundPhoneNum", {200, "{'result':'SUCCESS'}"});
    show();
    screen->bindTelephoneAction();
    ASSERT_NE(driver().topAlert(), nullptr);
    ASSERT_TRUE(driver().pressAlertButton(1));
    ASSERT_TRUE(alertShows("请输入正确的手机号码")) << "an empty number is not sent";
    closeAlerts();
    // Pressing the button closed the first alert, so the action is started again for the real
    // number.
    screen->bindTelephoneAction();
    ASSERT_TRUE(driver().typeInAlertField("13912345678"));
    ASSERT_TRUE(driver().pressAlertButton(1));
    // The flag is up from the moment of sending until the answer has been reported.
    EXPECT_TRUE(screen->isRequestBindTelephone());
    ASSERT_TRUE(waitForAlert("恭喜绑定手机 13912345678 成功"));
    EXPECT_FALSE(screen->isRequestBindTelephone());
    EXPECT_EQ(DataSource::sharedDataSource()->bindTelephoneNumber.value_or(""), "13912345678");
    closeAlerts();

    server().setReply("boundPhoneNum", {200, "{'result':'no'}"});
    screen->bindTelephoneAction();
    ASSERT_TRUE(driver().typeInAlertField("13912345679"));
    ASSERT_TRUE(driver().pressAlertButton(1));
    ASSERT_TRUE(waitForAlert("绑定手机 13912345679 失败"));
}

// Shows that the screen can be painted into a file that loads again and that no picture was
// missing. The pixels are not compared with a reference.
TEST_F(SettingScreenTest, TheHostPaintsTheSettings)
{
    show();
    TempDir folder("parlora-settings");
    const auto file = folder.path() / "settings.png";
    ASSERT_TRUE(testsupport::saveScreenPng(file, 2));
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

}  // namespace setting_view_controller_test
} // namespace accounttest
