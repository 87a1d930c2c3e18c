#include "host/qt/DesktopIntegration.h"

#include "platform/ui/Application.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QUrl>

namespace qthost {

namespace {
constexpr const char* kSaverService = "org.freedesktop.ScreenSaver";
constexpr const char* kSaverPath = "/org/freedesktop/ScreenSaver";
} // namespace

DesktopIntegration::DesktopIntegration()
{
    auto& app = ui::Application::shared();
    app.setURLOpener(&DesktopIntegration::openLink);
    app.setIdleTimerHandler([this](bool disabled) { keepScreenOn(disabled); });
    if (app.isIdleTimerDisabled()) keepScreenOn(true);
}

DesktopIntegration::~DesktopIntegration()
{
    auto& app = ui::Application::shared();
    app.setURLOpener({});
    app.setIdleTimerHandler({});
    keepScreenOn(false);
}

bool DesktopIntegration::openLink(const std::string& url)
{
    if (!ui::Application::isOpenableURL(url)) return false;
    const QUrl link(QString::fromStdString(url), QUrl::StrictMode);
    return link.isValid() && QDesktopServices::openUrl(link);
}

void DesktopIntegration::keepScreenOn(bool on)
{
    // Nothing to take or to give back leaves the session bus alone: its first use starts Qt's D-Bus thread, and
    // on the way out (an early exit, the application going down) that thread can outlive what it works on.
    if (on == (inhibitCookie_ != 0)) return;
    if (!QDBusConnection::sessionBus().isConnected()) return;
    QDBusInterface saver(kSaverService, kSaverPath, kSaverService);
    if (!saver.isValid()) return;
    if (on && inhibitCookie_ == 0) {
        const QDBusReply<uint> reply = saver.call("Inhibit", "Parlora", "practising");
        if (reply.isValid()) inhibitCookie_ = reply.value();
    } else if (!on && inhibitCookie_ != 0) {
        saver.call("UnInhibit", inhibitCookie_);
        inhibitCookie_ = 0;
    }
}

} // namespace qthost
