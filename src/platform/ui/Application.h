#pragma once

#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace svc {
class LocalNotificationCenter;
} // namespace svc

namespace ui {

class ApplicationDelegate;
class View;
class Window;

// The running application: state, delegate, the windows on screen, and the requests it records for the host
// (exit, URLs to open, status bar). The end of the responder chain.
class Application : public Responder {
public:
    enum class State { NotRunning, Active, Inactive, Background };

    static Application& shared();
    // Forgets windows, delegate and recorded requests (tests start each case afresh).
    static void reset();

    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    ApplicationDelegate* delegate() const { return delegate_.get(); }
    State state() const { return state_; }

    // Life-cycle events, as the host or a test sends them; each notifies the delegate and posts the
    // matching notification. Terminating happens once, and only after launching.
    void launch();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void becomeActive();
    void terminate();
    bool handleOpenURL(const std::string& url);

    // Windows on screen, lowest first (by level, then by order shown).
    std::vector<Window*> windows() const;
    Window* keyWindow() const;
    Window* topmostWindow() const;
    void showWindow(std::shared_ptr<Window> window);
    void hideWindow(const Window* window);
    // Sends a touch to the topmost window whose views take it.
    Window* windowForTouch(double x, double y) const;
    // Views already taken off the screen that the host still paints above every window, in screen
    // coordinates, for `seconds` on the clock while they animate out; nothing finds or touches them.
    void keepPaintingWhileLeaving(std::shared_ptr<View> view, double seconds);
    std::vector<View*> leavingViews() const;

    // Requests the host acts on.
    void requestExit(int code = 0) { exitRequested_ = true; exitCode_ = code; }
    bool exitRequested() const { return exitRequested_; }
    int exitCode() const { return exitCode_; }
    // Opens an http, https or mailto link through the host's opener (the desktop's handler): true when the
    // host took it. Other schemes are refused and logged with the scheme. The last `kOpenedURLsKept` links
    // handed on (or meant for a host without an opener) are kept in openedURLs().
    static constexpr std::size_t kOpenedURLsKept = 32;
    using URLOpener = std::function<bool(const std::string& url)>;
    void setURLOpener(URLOpener opener) { urlOpener_ = std::move(opener); }
    bool openURL(const std::string& url);
    static bool isOpenableURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    // While set, the host keeps the screen saver and display sleep off where the desktop allows.
    using IdleTimerHandler = std::function<void(bool disabled)>;
    void setIdleTimerHandler(IdleTimerHandler handler) { idleTimerHandler_ = std::move(handler); }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled);
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }

    // The local notifications and the icon badge: the one shared centre under the current home root.
    std::shared_ptr<svc::LocalNotificationCenter> localNotifications() const;

    Responder* nextResponder() const override { return nullptr; }

private:
    Application() = default;
    void post(const char* name);

    std::shared_ptr<ApplicationDelegate> delegate_;
    State state_ = State::NotRunning;
    std::vector<std::shared_ptr<Window>> windows_;
    std::vector<std::shared_ptr<View>> leaving_;
    std::weak_ptr<Window> key_;
    bool exitRequested_ = false;
    int exitCode_ = 0;
    std::vector<std::string> openedURLs_;
    URLOpener urlOpener_;
    bool idleTimerDisabled_ = false;
    IdleTimerHandler idleTimerHandler_;
    bool statusBarHidden_ = false;
};

} // namespace ui
