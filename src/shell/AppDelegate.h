#pragma once

#include "platform/ui/ApplicationDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class NavigationController;
class Window;
} // namespace ui

// The application delegate: builds the window with the splash in a navigation container, starts the
// outside services in a fixed order, hands URLs back to the share service, keeps the daily reminder and
// the icon badge in step with the settings, and saves the state when the application goes to the
// background or ends. Main thread only.
class AppDelegate : public ui::ApplicationDelegate, public std::enable_shared_from_this<AppDelegate> {
public:
    // Start-up steps that the messaging library adds (run in this order at launch; nothing when unset).
    struct LaunchHooks {
        std::function<void()> imStartUp;        // the IM client's start-up
        std::function<void()> noticeStoreSetUp; // the store of IM notices
    };

    static constexpr const char* kRecordFile = "recordFile";
    static constexpr const char* kChannel = "appStore";

    AppDelegate();
    ~AppDelegate() override;

    // The application's delegate when it is an AppDelegate, else null.
    static AppDelegate* sharedAppDelegate();
    // Whether the device cannot run tasks in the background (system version below 4, or an early iPod).
    static bool isSingleTask();

    void setLaunchHooks(LaunchHooks hooks) { hooks_ = std::move(hooks); }

    std::uint64_t connectionState = 0;
    const std::shared_ptr<ui::Window>& window() const { return window_; }
    void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }
    // The navigation container shown as the window's root (the splash's, later the login flow's).
    const std::shared_ptr<ui::NavigationController>& viewController() const { return viewController_; }
    void setViewController(std::shared_ptr<ui::NavigationController> controller) { viewController_ = std::move(controller); }

    bool didFinishLaunching(ui::Application& application) override;
    void didEnterBackground(ui::Application& application) override;
    void didBecomeActive(ui::Application& application) override;
    void willTerminate(ui::Application& application) override;
    void didReceiveLocalNotification(ui::Application& application) override;
    // The share service's handler first; any other URL is answered true all the same.
    bool openURL(ui::Application& application, const std::string& url) override;
    // The messaging service's report of a sent message (a share).
    void onResp(int errCode);
    // Brings the daily reminder in line with the settings.
    void localNotifacation();

private:
    void startShareService();
    // Notifications presented while the application is active reach didReceiveLocalNotification.
    void listenToLocalNotifications();

    LaunchHooks hooks_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::NavigationController> viewController_;
};
