#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/services/ImClient.h"
#include "shell/AppDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

// The IM side of the launch and the application-level IM listener, one for the process:
//   start-up, in order: a launch push payload shown first ("推送内容"), the connection state reset, the icon
//   badge cleared (the desktop registers for no push), the service registered with "im.appKey" and
//   "im.pushName", automatic buddy-list fetching on, this listener registered (once), the launch forwarded,
//   then the nine application events forwarded to the service ("applicationDidEnterBackground" and
//   "appWillEnterForeground" posted first);
//   events: incoming messages and friend requests routed into the notice lists (NoticeRouter), connection
//   state changes kept on the application delegate and posted as "didConnectionStateChanged", binding and
//   push registration failures shown.
class ImStartUp : public svc::ImClientListener, public std::enable_shared_from_this<ImStartUp> {
public:
    static std::shared_ptr<ImStartUp> shared();
    // The launch hooks of the application delegate: this start-up, then the notice store's set-up.
    static AppDelegate::LaunchHooks launchHooks();

    ImStartUp();
    ~ImStartUp() override;

    // The start-up with the launch options (a push payload under "remoteNotification").
    void start(const nlohmann::json& launchOptions = nlohmann::json::object());
    // Shows a push payload as pretty-printed JSON in an alert titled "推送内容".
    void didReceiveRemoteNotification(const nlohmann::json& payload);
    void didFailToRegisterForRemoteNotifications(const svc::ImError& error);

    void didReceiveMessage(const svc::ImConversation& conversation, const svc::ImMessage& message) override;
    void didReceiveBuddyRequest(const std::string& userName, const std::optional<std::string>& message) override;
    void didBindDeviceWithError(const std::optional<svc::ImError>& error) override;
    void didConnectionStateChanged(std::uint64_t state) override;
    void willAutoLogin() override;
    void didAutoLogin(const std::optional<svc::ImError>& error) override;

private:
    void registerIMNotification();
    void setupNotifiers();

    std::vector<fnd::ObserverToken> observers_;
};
