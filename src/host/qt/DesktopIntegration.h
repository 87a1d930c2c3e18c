#pragma once

#include <cstdint>
#include <string>

namespace qthost {

// Connects the application's requests to the desktop: links open with the desktop's handlers (Qt's desktop
// services; the kit lets only http, https and mailto through), and while the application's idle timer is
// off the screen saver is inhibited over the freedesktop D-Bus interface, where a session bus offers it.
class DesktopIntegration {
public:
    DesktopIntegration();
    ~DesktopIntegration();
    DesktopIntegration(const DesktopIntegration&) = delete;
    DesktopIntegration& operator=(const DesktopIntegration&) = delete;

    static bool openLink(const std::string& url);

private:
    void keepScreenOn(bool on);

    std::uint32_t inhibitCookie_ = 0;
};

} // namespace qthost
