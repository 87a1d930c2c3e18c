// The application delegate: the launch sequence and its order, the reminder and badge on activation,
// the saves on going to the background and on termination, URLs and share reports.
#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "exams/views/MPUtils.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalNotificationCenter.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingShareService.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/SplashViewController.h"
#include "SharedStateReset.h"
#include "support/ScreenTest.h"

#include <algorithm>
#include <fstream>

namespace shelltest {
namespace app_delegate_test {

// Share and analytics calls in one log, so that their order shows.
struct LoggedShare : services::RecordingShareService {
    // The log is held by reference, so the vector passed in must outlive this object.
    explicit LoggedShare(std::vector<std::string>& log) : log(log) {}
    // This override and the two after it write to the shared log without calling the base class,
    // so these calls do not turn up in the base's own list, share->calls.
    void setAppKey(const std::string& key) override { log.push_back("share key " + key); }
    void registerWeChatApp(const std::string& id) override { log.push_back("weChat app " + id); }
    bool handleOpenURL(const std::string& url) override
    {
        // Logged before the answer is given, so a refused URL is counted as well.
        log.push_back("url " + url);
        return takesUrls;
    }
    std::vector<std::string>& log;
};
struct LoggedAnalytics : services::RecordingAnalytics {
    explicit LoggedAnalytics(std::vector<std::string>& log) : log(log) {}
    // Joins the arguments with blanks into one entry, for example "analytics K 2.3.1 0 appStore"
    // for a key K, so that one string comparison checks them all.
    void start(const std::string& key, const std::string& version, int policy, const std::string& channel) override
    {
        log.push_back("analytics " + key + " " + version + " " + std::to_string(policy) + " " + channel);
    }
    std::vector<std::string>& log;
};

// The share double, the analytics double and the launch hooks write to one vector, which makes
// their order across services comparable. The fixture sets the delegate but does not launch; each
// test calls launch itself, after preparing the state that launch should find.
class AppDelegateTest : public testsupport::ScreenTest {
protected:
    const std::string bundleVersion_; // put back after each test
    // The bundle version is saved in the initializer list, before the body replaces it.
    AppDelegateTest() : bundleVersion_(AppInfo::bundleVersion())
    {
        share = std::make_shared<LoggedShare>(log);
        // install hands back the service that was in place; the destructor needs it to restore the
        // process-wide one.
        previousShare = services::ShareService::install(share);
        previousAnalytics = services::Analytics::install(std::make_shared<LoggedAnalytics>(log));
        // A fixed version keeps the expected analytics entry independent of the build.
        AppInfo::setBundleVersion("2.3.1");
        delegate = std::make_shared<AppDelegate>();
        // The hooks capture this fixture, so the delegate must not run them after the fixture is
        // gone; the destructor lets go of it first.
        delegate->setLaunchHooks({[this] { log.push_back("im start-up"); }, [this] { log.push_back("notice store"); }});
        driver().app().setDelegate(delegate);
    }
    // The order matters: the application and the fixture release the delegate while the doubles
    // are still installed, then the former services and version return, and the shared records are
    // forgotten last. The base class is destroyed after this body, so driver() still works here.
    ~AppDelegateTest() override
    {
        driver().app().setDelegate(nullptr);
        delegate.reset();
        services::ShareService::install(previousShare);
        services::Analytics::install(previousAnalytics);
        AppInfo::setBundleVersion(bundleVersion_);
        SharedStateReset::forget();
    }
    // Fetched anew on each call, so it does not hold on to a record of a data source that has been
    // released.
    static AppSetting& setting() { return *DataSource::sharedDataSource()->appSetting(); }
    std::shared_ptr<svc::LocalNotificationCenter> center() { return driver().app().localNotifications(); }
    // Sets the test clock to the given hour of 9 December 2026, so "tomorrow" in the reminder test
    // is day 10.
    void setTime(int hour)
    {
        fnd::DateComponents parts;
        parts.year = 2026;
        parts.month = 12;
        parts.day = 9;
        parts.hour = hour;
        driver().clock().setNow(fnd::Calendar::date(parts)->secondsSince1970);
    }

    // Declared before the doubles and the delegate, and so destroyed after them; their references
    // to it stay valid.
    std::vector<std::string> log;
    std::shared_ptr<LoggedShare> share;
    std::shared_ptr<services::ShareService> previousShare;
    std::shared_ptr<services::Analytics> previousAnalytics;
    std::shared_ptr<AppDelegate> delegate;
};

TEST_F(AppDelegateTest, LaunchStartsTheServicesInOrderUnderTheSplash)
{
    const auto recordFile = fnd::StorageFolders::tmp() / AppDelegate::kRecordFile;
    // The record path is made a folder with a file in it, so launch has to remove a folder that is
    // not empty.
    std::filesystem::create_directories(recordFile);
    std::ofstream(recordFile / "1.wav") << "x";
    // Starts from a value other than zero; the zero expected below then proves that launch resets
    // it.
    delegate->connectionState = 5;
    driver().app().launch();
    const auto& config = *fnd::Configuration::shared();
    // Read from the configuration rather than written out, so the expectations follow its values.
    // Share and analytics are expected to get the same key.
    const std::string key = config.string("share.appKey");
    // The whole list is compared, so a missing, additional or reordered call fails the test.
    EXPECT_EQ(log, (std::vector<std::string>{"im start-up", "notice store", "share key " + key,
                                             "analytics " + key + " 2.3.1 0 appStore",
                                             "weChat app " + config.string("share.weChatAppId")}));
    // Holds the calls that LoggedShare does not override. The blank at the end of the weChatTarget
    // entry is part of the expected text.
    EXPECT_EQ(share->calls, (std::vector<std::string>{
                                "notice hidden 0",
                                "weChatTarget " + config.string("share.weChatAppId") + " " +
                                    config.string("share.weChatAppSecret") + " ",
                                "weChat hidden"}));
    EXPECT_EQ(delegate->connectionState, 0u);
    EXPECT_FALSE(std::filesystem::exists(recordFile));
    ASSERT_TRUE(delegate->window());
    EXPECT_TRUE(delegate->window()->isKeyWindow());
    EXPECT_EQ(delegate->window()->rootViewController(), delegate->viewController().get());
    EXPECT_TRUE(delegate->viewController()->isNavigationBarHidden());
    EXPECT_TRUE(std::dynamic_pointer_cast<SplashViewController>(delegate->viewController()->viewControllers().front()));
    EXPECT_EQ(AppDelegate::sharedAppDelegate(), delegate.get());
}

// The test screens read their tablet sizes from "deviceModel": launch writes it on a tablet and clears it on a
// phone, also when a tablet run wrote it before.
TEST_F(AppDelegateTest, LaunchOnATabletWritesTheTabletModel)
{
    // The device has to be chosen before launch, because launch is what writes the model.
    ui::Device::use(ui::Device::tablet768x1024());
    driver().app().launch();
    EXPECT_EQ(fnd::UserDefaults::standard()->string("deviceModel"), "iPad");
    EXPECT_TRUE(MPUtils::deviceIsIpad());
}

TEST_F(AppDelegateTest, LaunchOnAPhoneRemovesTheTabletModel)
{
    // Plants the value a tablet run would leave, so the test sees a removal and not just a key
    // that was never there.
    fnd::UserDefaults::standard()->setValue("deviceModel", std::string("iPad"));
    driver().app().launch();
    EXPECT_FALSE(fnd::UserDefaults::standard()->contains("deviceModel"));
    EXPECT_FALSE(MPUtils::deviceIsIpad());
}

TEST_F(AppDelegateTest, ActivationAtTenSchedulesOneReminderForEightTomorrowAndClearsTheBadge)
{
    setting().remindStudy = true;
    // An empty time makes activation fill in the default, which is checked as "20:00" below.
    setting().remindTime = "";
    // At 10:00 on the 9th, 20:00 of the same day is still ahead, yet the reminder is expected on
    // the 10th: the first one comes tomorrow, not today.
    setTime(10);
    center()->setApplicationIconBadgeNumber(3);
    driver().app().launch();
    driver().app().enterBackground();
    driver().app().enterForeground();
    driver().app().becomeActive();
    const auto scheduled = center()->scheduledLocalNotifications();
    // However many of the steps above schedule a reminder, exactly one may remain.
    ASSERT_EQ(scheduled.size(), 1u);
    const fnd::DateComponents fire = fnd::Calendar::components(scheduled[0].fireDate);
    EXPECT_EQ(fire.day, 10);
    EXPECT_EQ(fire.hour, 20);
    EXPECT_EQ(fire.minute, 0);
    EXPECT_EQ(setting().remindTime, "20:00");
    EXPECT_EQ(center()->applicationIconBadgeNumber(), 0);

    // A reminder presented while the application is active clears the badge again.
    center()->deliverDue(scheduled[0].fireDate);
    EXPECT_EQ(center()->applicationIconBadgeNumber(), 0);

    // Changes the shared record directly; the resign and activate pair after it gives the delegate
    // an activation at which to act on the change.
    setting().remindStudy = false;
    driver().app().resignActive();
    driver().app().becomeActive();
    EXPECT_TRUE(center()->scheduledLocalNotifications().empty());
    EXPECT_EQ(center()->applicationIconBadgeNumber(), 0);
}

TEST_F(AppDelegateTest, TwoBackgroundSavesLeaveTheSameStateAndTerminationSaves)
{
    driver().app().launch();
    AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    info.userName = "lily";
    info.domainId = "schoolA";
    const auto archive = fnd::StorageFolders::documents() / "UserData.arch";
    const auto defaults = fnd::UserDefaults::standard()->file();
    // A file that cannot be opened reads as an empty string. Two missing archives would therefore
    // compare equal, which is why firstArchive is also checked for content.
    auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    driver().app().enterBackground();
    // Waits for the archive to reach the disk; without it the read below could meet an older state
    // of the file.
    ASSERT_TRUE(DataSource::sharedDataSource()->synchronize());
    const std::string firstArchive = read(archive);
    driver().app().enterForeground();
    driver().app().enterBackground();
    ASSERT_TRUE(DataSource::sharedDataSource()->synchronize());
    EXPECT_FALSE(firstArchive.empty());
    EXPECT_EQ(read(archive), firstArchive);
    ASSERT_TRUE(fnd::UserDefaults::standard()->synchronize());
    EXPECT_FALSE(read(defaults).empty());

    // Changed after the last background save, so only the save at termination can have stored it.
    info.userName = "after";
    driver().app().terminate();
    // Drops the instance in memory, so the next access has to load the name from the archive. The
    // reference info must not be used from here on.
    DataSource::releaseInstance();
    EXPECT_EQ(DataSource::sharedDataSource()->appInfo()->userName, "after");
}

// Settings, secrets, the notification schedule and the archive are written in the background; termination waits for
// the last change of each, so the files hold it once it returns.
TEST_F(AppDelegateTest, TerminationWaitsForTheLastWriteOfEveryFileWrittenInTheBackground)
{
    driver().app().launch();
    // From here one value goes into each store, and each store has a file of its own. None of them
    // is synchronized by the test, so termination alone has to finish the writes.
    DataSource::sharedDataSource()->currentBookIndexID = 77;
    fnd::UserDefaults::standard()->setValue("last", "kept");
    ASSERT_TRUE(fnd::SecretStore::standard()->save("last", "secret-kept"));
    center()->registerUserNotificationSettings(svc::LocalNotificationCenter::Badge);
    // The explicit length of 10 keeps the zero bytes; a plain C string would end at the first of
    // them, after seven characters.
    const std::string picture("GIF89a\x05\x00\x07\x00", 10);
    ASSERT_TRUE(ui::ImageCache::shared().store("http://img.example/head.gif", picture));
    // A missing file reads as empty, so the searches below fail as expectations instead of
    // throwing.
    const auto read = [](const std::filesystem::path& file) { return fnd::AtomicFile::read(file).value_or(""); };
    driver().app().terminate();
    const auto home = fnd::StorageFolders::homeRoot();
    EXPECT_NE(read(fnd::StorageFolders::documents() / "UserData.arch").find("\"currentBookIndexID\":77"), std::string::npos);
    EXPECT_NE(read(home / "Preferences.json").find("kept"), std::string::npos);
    EXPECT_NE(read(home / "secrets.json").find("secret-kept"), std::string::npos);
    EXPECT_NE(read(home / "LocalNotifications.json").find("\"allowedTypes\":1"), std::string::npos);
    EXPECT_EQ(read(ui::ImageCache::shared().cachePathForKey("http://img.example/head.gif")), picture);
}

// The transfers a launch starts join the request manager of that launch: a delegate that goes takes them along,
// so that the next launch attaches new ones to the request manager it finds.
TEST_F(AppDelegateTest, ADelegateThatGoesStopsTheTransfersItsLaunchStarted)
{
    driver().app().launch();
    const auto firstTransfers = CoreServices::transferCenter();
    ASSERT_TRUE(firstTransfers);
    driver().app().setDelegate(nullptr);
    // The application has let go of the delegate above; the fixture's own reference must go too,
    // or the delegate would live on with its transfers.
    delegate.reset();
    EXPECT_FALSE(CoreServices::transferCenter());

    // This delegate gets no launch hooks, so its launch adds no hook entries to the log.
    delegate = std::make_shared<AppDelegate>();
    driver().app().setDelegate(delegate);
    driver().app().launch();
    ASSERT_TRUE(CoreServices::transferCenter());
    EXPECT_NE(CoreServices::transferCenter(), firstTransfers);
}

TEST_F(AppDelegateTest, UrlsAreAnsweredAndShareReportsShowOneAlert)
{
    driver().app().launch();
    for (bool takes : {true, false}) {
        share->takesUrls = takes;
        // The application answers true even when the share service refuses the URL.
        EXPECT_TRUE(driver().app().handleOpenURL("parlora://share")) << takes;
    }
    // Two entries for two URLs: the share service was asked once each time, also when it refused.
    EXPECT_EQ(std::count(log.begin(), log.end(), "url parlora://share"), 2);
    delegate->onResp(0);
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::topAlert()->title(), "发送媒体消息结果");
    EXPECT_EQ(ui::AlertView::topAlert()->message(), "errcode:0");
    EXPECT_FALSE(AppDelegate::isSingleTask());
}

}  // namespace app_delegate_test
} // namespace shelltest
