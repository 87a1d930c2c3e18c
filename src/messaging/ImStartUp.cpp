/*
 * Brings the IM service up at launch and then stands between it and the rest of the program.
 * Outwards, the kit's application notifications become service events through a table; inwards,
 * the service calls this object as its listener, which passes messages and friend requests to the
 * notice router and connection changes to the delegate and the notification centre. The object
 * must be owned by a shared pointer before it is started. Starting it again replaces its observers
 * and listener registration instead of adding to them.
 */
#include "messaging/ImStartUp.h"

#include "messaging/ImStrings.h"
#include "messaging/MessagingNotifications.h"
#include "messaging/NoticeRouter.h"
#include "messaging/SqliteNoticeStore.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/KitNotifications.h"

namespace {

constexpr const char* kTag = "ImStartUp";

struct Forward {
    const char* notification;
    svc::ImApplicationEvent event;
    const char* postedFirst; // posted (without object) before the service hears of it, or null
};

// One row per application event; setupNotifiers() makes its observers by a loop over this table,
// so another event needs just another row.
const Forward kForwards[] = {
    {ui::notifications::kApplicationDidEnterBackground, svc::ImApplicationEvent::DidEnterBackground,
     "applicationDidEnterBackground"},
    {ui::notifications::kApplicationWillEnterForeground, svc::ImApplicationEvent::WillEnterForeground,
     "appWillEnterForeground"},
    {ui::notifications::kApplicationDidFinishLaunching, svc::ImApplicationEvent::DidFinishLaunching, nullptr},
    {ui::notifications::kApplicationDidBecomeActive, svc::ImApplicationEvent::DidBecomeActive, nullptr},
    {ui::notifications::kApplicationWillResignActive, svc::ImApplicationEvent::WillResignActive, nullptr},
    {ui::notifications::kApplicationDidReceiveMemoryWarning, svc::ImApplicationEvent::DidReceiveMemoryWarning, nullptr},
    {ui::notifications::kApplicationWillTerminate, svc::ImApplicationEvent::WillTerminate, nullptr},
    {ui::notifications::kApplicationProtectedDataWillBecomeUnavailable,
     svc::ImApplicationEvent::ProtectedDataWillBecomeUnavailable, nullptr},
    {ui::notifications::kApplicationProtectedDataDidBecomeAvailable,
     svc::ImApplicationEvent::ProtectedDataDidBecomeAvailable, nullptr},
};

void showAlert(const std::string& title, const std::string& message, const std::string& button)
{
    ui::AlertView::make(title, message, std::nullopt, {button})->showWithCompletion({});
}

} // namespace

std::shared_ptr<ImStartUp> ImStartUp::shared()
{
    // Made at the first call and kept by the static; make_shared also gives shared_from_this() the
    // owner it needs.
    static const auto startUp = std::make_shared<ImStartUp>();
    return startUp;
}

AppDelegate::LaunchHooks ImStartUp::launchHooks()
{
    // The first hook passes no launch options, so start() sees an empty object and shows no push
    // payload.
    return {[] { shared()->start(); }, [] { SqliteNoticeStore::setUp(); }};
}

// The centre is made first, so that it outlives the process-wide start-up that observes it.
ImStartUp::ImStartUp() { fnd::NotificationCenter::defaultCenter(); }

ImStartUp::~ImStartUp()
{
    for (auto token : observers_) fnd::NotificationCenter::defaultCenter().removeObserver(token);
}

void ImStartUp::start(const nlohmann::json& launchOptions)
{
    if (launchOptions.is_object() && launchOptions.contains("remoteNotification"))
        didReceiveRemoteNotification(launchOptions["remoteNotification"]);
    // Reset before the listener is registered, so that the 0 does not overwrite a state the
    // service reports to it.
    if (auto* delegate = AppDelegate::sharedAppDelegate()) delegate->connectionState = 0;
    if (auto center = svc::LocalNotificationCenter::shared()) center->setApplicationIconBadgeNumber(0);
    auto& client = svc::ImClient::shared();
    const auto configuration = fnd::Configuration::shared();
    client.registerSDK(configuration->string("im.appKey"), configuration->string("im.pushName", "chatdemoui"));
    client.setIsAutoFetchBuddyList(true);
    registerIMNotification();
    // A direct call, because the launch carries its options, while the forwarded events pass only
    // their kind. The listener is already in place for whatever the service reports from here on.
    client.applicationDidFinishLaunching(launchOptions);
    setupNotifiers();
}

void ImStartUp::registerIMNotification()
{
    auto& client = svc::ImClient::shared();
    // Removing first keeps a second start from registering the listener twice.
    client.removeListener(this);
    client.addListener(shared_from_this());
}

void ImStartUp::setupNotifiers()
{
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Without this a second start would forward each event twice.
    for (auto token : observers_) center.removeObserver(token);
    observers_.clear();
    for (const Forward& forward : kForwards) {
        observers_.push_back(center.addObserver(forward.notification, nullptr, [forward](const fnd::Notification&) {
            // Going to the background, for example, first posts "applicationDidEnterBackground"
            // and then sends DidEnterBackground to the service. The lambda holds a copy of its row
            // and no pointer to this object.
            if (forward.postedFirst) fnd::NotificationCenter::defaultCenter().post(forward.postedFirst);
            svc::ImClient::shared().applicationEvent(forward.event);
        }));
    }
}

void ImStartUp::didReceiveRemoteNotification(const nlohmann::json& payload)
{
    // Indented by four; bytes that are not valid UTF-8 are replaced, where the default error
    // handler would throw.
    showAlert("推送内容", payload.dump(4, ' ', false, nlohmann::json::error_handler_t::replace), ImStrings::text("ok"));
}

void ImStartUp::didFailToRegisterForRemoteNotifications(const svc::ImError& error)
{
    svc::ImClient::shared().didFailToRegisterForRemoteNotifications(error);
    showAlert(ImStrings::text("apns.failToRegisterApns"), error.description, ImStrings::text("ok"));
}

void ImStartUp::didReceiveMessage(const svc::ImConversation&, const svc::ImMessage& message)
{
    NoticeRouter::routeMessage(message);
}

void ImStartUp::didReceiveBuddyRequest(const std::string& userName, const std::optional<std::string>& message)
{
    NoticeRouter::routeFriendRequest(userName, message);
}

void ImStartUp::didBindDeviceWithError(const std::optional<svc::ImError>& error)
{
    if (error) showAlert("", ImStrings::text("apns.failToBindDeviceToken"), "OK");
}

void ImStartUp::didConnectionStateChanged(std::uint64_t state)
{
    // Stored before the post, so that an observer reading the delegate finds the new state.
    if (auto* delegate = AppDelegate::sharedAppDelegate()) delegate->connectionState = state;
    fnd::NotificationCenter::defaultCenter().post(MessagingNotifications::kDidConnectionStateChanged, nullptr,
                                                  {{MessagingNotifications::kConnectionStateKey, state}});
}

void ImStartUp::willAutoLogin() { fnd::Log::info(kTag, ImStrings::text("login.beginAutoLogin")); }

void ImStartUp::didAutoLogin(const std::optional<svc::ImError>&) { fnd::Log::info(kTag, ImStrings::text("login.endAutoLogin")); }
