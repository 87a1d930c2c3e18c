#pragma once

#include <string>

namespace ui {

class Application;

// The application's life-cycle calls.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(Application&) { return true; }
    virtual void willResignActive(Application&) {}
    virtual void didEnterBackground(Application&) {}
    virtual void willEnterForeground(Application&) {}
    virtual void didBecomeActive(Application&) {}
    virtual void willTerminate(Application&) {}
    // A local notification came due while the application was active.
    virtual void didReceiveLocalNotification(Application&) {}
    virtual bool openURL(Application&, const std::string&) { return false; }
};

} // namespace ui
