/*
 * Brings the application up, follows it between foreground and background, and shuts it down.
 * Launch restores the stored state first, then puts up the window with the splash, and only after
 * that starts the sharing and analytics services. The data source is the state the callbacks
 * share: launch creates it, the zip clean-up and the reminder read it, going to the background
 * saves it and termination releases it. The reminder is brought in line at launch and again at
 * each activation, so a changed setting takes effect at the latest then.
 */
#include "shell/AppDelegate.h"

#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/NotificationHelper.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/Result.h"
#include "core/transfer/EVImageCache.h"
#include "exams/answers/AnswerZips.h"
#include "exams/views/MPUtils.h"
#include "core/transfer/RoundRecordings.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/DeviceInfo.h"
#include "platform/foundation/SecretStore.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/services/ShareService.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/SplashViewController.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <sys/utsname.h>

namespace {

std::string configured(const char* key) { return fnd::Configuration::shared()->string(key); }

// Does nothing when the application has no notification center.
void setBadge(int number)
{
    if (auto center = ui::Application::shared().localNotifications()) center->setApplicationIconBadgeNumber(number);
}

// The recordings zips (and their kept recordings) of rounds, and the timed tests' answer zips, that no
// stored result names any more.
void removeUnclaimedZips()
{
    // Claims are gathered from the results of every user, not just the current one; otherwise the
    // clean-up would delete files that another pupil's results still need. Recordings are claimed
    // by the date of the result, answer zips by their path.
    std::vector<fnd::Date> claimed;
    std::set<std::string> answerZips;
    for (const auto& [user, results] : DataSource::sharedDataSource()->userResults)
        for (const auto& result : results) {
            // Null entries are skipped, and a result without a date or with an empty path claims
            // nothing of that kind.
            if (result && result->resultDate()) claimed.push_back(*result->resultDate());
            if (result && !result->testExamZipPath.empty()) answerZips.insert(result->testExamZipPath);
        }
    RoundRecordings::removeUnclaimed(claimed);
    exams::AnswerZips::removeUnclaimed(fnd::StorageFolders::documents(), answerZips);
}

} // namespace

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate()
{
    // The delegate lets go of the navigation container and the window first, while the request
    // manager, data source and image cache that screens use still exist. Releasing those
    // singletons earlier could leave a screen's teardown without them.
    viewController_.reset();
    window_.reset();
    CoreServices::stop(); // the transfers leave with the request manager they joined at launch
    RequestManager::releaseInstance();
    DataSource::releaseInstance();
    EVImageCache::purgeSharedImageCache();
}

AppDelegate* AppDelegate::sharedAppDelegate() { return dynamic_cast<AppDelegate*>(ui::Application::shared().delegate()); }

bool AppDelegate::isSingleTask()
{
    // strtod reads only the leading number: "3.1.3" gives 3.1 and counts as single-task, "4.0.1"
    // gives 4.0 and goes on to the machine check. Text that starts with no number gives 0 and so
    // counts as single-task too.
    if (std::strtod(fnd::DeviceInfo::systemVersion().c_str(), nullptr) < 4) return true;
    utsname name{};
    // Without a machine name the device is taken to be able to run background tasks.
    if (uname(&name) != 0) return false;
    const std::string machine = name.machine;
    return machine.find("iPod1,1") != std::string::npos || machine.find("iPod2,1") != std::string::npos;
}

bool AppDelegate::didFinishLaunching(ui::Application&)
{
    DataSource::sharedDataSource(); // restores the pupil's state; a damaged archive is set aside
    removeUnclaimedZips();
    CoreServices::start();
    MPUtils::storeDeviceModel(ScreenHelpers::isTablet()); // the test screens' tablet flag
    window_ = std::make_shared<ui::Window>();
    auto splash = std::make_shared<SplashViewController>();
    // The setter lives in the splash, which this delegate owns through viewController_. A strong
    // pointer in the lambda would close a circle and keep both alive. shared_from_this also
    // requires that a shared_ptr already owns the delegate.
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    splash->setLoginFlowSetter([weak](std::shared_ptr<ui::NavigationController> flow) {
        if (auto delegate = weak.lock()) delegate->viewController_ = std::move(flow);
    });
    viewController_ = std::make_shared<ui::NavigationController>(splash);
    viewController_->setNavigationBarHidden(true);
    window_->setRootViewController(viewController_);
    window_->makeKeyAndVisible();
    connectionState = 0;
    listenToLocalNotifications();
    // The hooks are read just once, here, so setLaunchHooks has to be called before launch; hooks
    // set later do not run.
    if (hooks_.imStartUp) hooks_.imStartUp();
    if (hooks_.noticeStoreSetUp) hooks_.noticeStoreSetUp();
    std::error_code ignored; // nothing there is fine
    // The whole entry goes at every launch, so nothing kept under this name lasts from one run to
    // the next. This overload reports a file system error through the code instead of throwing,
    // and launch carries on.
    std::filesystem::remove_all(fnd::StorageFolders::tmp() / kRecordFile, ignored);
    startShareService();
    services::Analytics::current().start(configured("share.appKey"), AppInfo::bundleVersion(), 0, kChannel);
    localNotifacation();
    services::ShareService::current().registerWeChatApp(configured("share.weChatAppId"));
    return true;
}

void AppDelegate::listenToLocalNotifications()
{
    auto center = ui::Application::shared().localNotifications();
    if (!center) return;
    // The observer may be called after the delegate is gone; lock then gives null and the
    // notification is passed over.
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    center->setPresentationObserver([weak](const svc::LocalNotification&) {
        ui::Application& application = ui::Application::shared();
        auto delegate = weak.lock();
        if (delegate && application.state() == ui::Application::State::Active)
            delegate->didReceiveLocalNotification(application);
    });
}

void AppDelegate::startShareService()
{
    services::ShareService& share = services::ShareService::current();
    share.setAppKey(configured("share.appKey"));
    share.setCompletionNoticeHidden(true, 0);
    share.registerWeChatTarget({configured("share.weChatAppId"), configured("share.weChatAppSecret"), ""});
    // Checked once per launch, so WeChat installed while the application runs is not noticed here
    // until the next start.
    if (!share.isWeChatInstalled()) share.setWeChatTargetsHidden(true);
}

void AppDelegate::didEnterBackground(ui::Application&) { DataSource::sharedDataSource()->saveDataSource(); }

void AppDelegate::didBecomeActive(ui::Application&)
{
    localNotifacation();
    // Needed after localNotifacation as well, because its reminder branch returns without touching
    // the badge itself.
    setBadge(0);
}

void AppDelegate::willTerminate(ui::Application&)
{
    EVImageCache::purgeSharedImageCache();
    // Comes before the synchronize calls below, so that any writes this last save hands to those
    // stores are waited for as well.
    DataSource::releaseInstance(); // saves, and waits for the archive
    // Settings, secrets, the notification schedule and pictures are written in the background: wait for the last.
    fnd::UserDefaults::standard()->synchronize();
    fnd::SecretStore::standard()->synchronize();
    svc::LocalNotificationCenter::shared()->synchronize();
    ui::ImageCache::shared().synchronize();
}

void AppDelegate::didReceiveLocalNotification(ui::Application&) { setBadge(0); }

bool AppDelegate::openURL(ui::Application&, const std::string& url)
{
    services::ShareService::current().handleOpenURL(url);
    // No other application hands URLs back on the desktop, so there is no WeChat source to ask.
    return true;
}

void AppDelegate::onResp(int errCode)
{
    // Large enough for any 32-bit code: 8 characters of "errcode:", at most 11 for -2147483648 and
    // the closing null make 20.
    char message[32];
    std::snprintf(message, sizeof message, "errcode:%d", errCode);
    ui::AlertView::make("发送媒体消息结果", message, std::string("OK"))->show();
}

void AppDelegate::localNotifacation()
{
    AppSetting& setting = *DataSource::sharedDataSource()->appSetting();
    if (setting.remindStudy) {
        // The default is written into the setting itself, not just used for this call, so later
        // readers and the next save see it.
        if (setting.remindTime.empty()) setting.remindTime = NotificationHelper::kDefaultTime;
        NotificationHelper::registerNotification(setting.remindTime, true);
        // Leaves before the cancelling below, which is meant for the case where the reminder is
        // switched off.
        return;
    }
    if (auto center = ui::Application::shared().localNotifications()) {
        center->cancelAllLocalNotifications();
        // Passing through 1 makes the step to 0 a real change of the number even when the badge
        // already stood at 0.
        center->setApplicationIconBadgeNumber(1);
        center->setApplicationIconBadgeNumber(0);
    }
}
