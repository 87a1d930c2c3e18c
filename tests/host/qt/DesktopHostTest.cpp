/*
 * Checks that window events of the desktop reach the application delegate as lifecycle calls, and
 * that links are passed on only for permitted schemes. Both tests put a recorder at the far end
 * and compare its whole log, so a missing, extra or misplaced entry fails. The application comes
 * from a fresh UiDriver in each test.
 */
#include "host/qt/DesktopIntegration.h"
#include "host/qt/HostWindow.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "support/UiDriver.h"

#include "QtTestApp.h"

#include <QDesktopServices>
#include <QEvent>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// Stands in for the desktop's link handlers: records what Qt's desktop services hand it.
class LinkRecorder : public QObject {
    Q_OBJECT
public slots:
    // Has to be a slot of this name, because QDesktopServices finds its handler by the name given
    // to setUrlHandler.
    void open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }

public:
    Log opened;
};

struct RecordingDelegate : ui::ApplicationDelegate {
    Log calls;
    void willResignActive(ui::Application&) override { calls.push_back("will resign active"); }
    void didEnterBackground(ui::Application&) override { calls.push_back("did enter background"); }
    void willEnterForeground(ui::Application&) override { calls.push_back("will enter foreground"); }
    void didBecomeActive(ui::Application&) override { calls.push_back("did become active"); }
    void willTerminate(ui::Application&) override { calls.push_back("will terminate"); }
};

TEST(DesktopHostTest, WindowActivationMinimisingAndClosingReachTheDelegateInThePlatformsOrder)
{
    hosttest::qtApp();
    testsupport::UiDriver ui;
    auto delegate = std::make_shared<RecordingDelegate>();
    ui.app().setDelegate(delegate);
    ui.app().launch();
    // Drops whatever the launch reported, so the log holds only what the window causes.
    delegate->calls.clear();
    qthost::HostWindow window;

    QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
    // sendEvent delivers the event before it returns, so the log can be compared straight away.
    QApplication::sendEvent(&window, &deactivate);
    QApplication::sendEvent(&window, &activate);
    EXPECT_EQ(delegate->calls, (Log{"will resign active", "did become active"}));

    delegate->calls.clear();
    QApplication::sendEvent(&window, &deactivate);
    window.setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(ui.app().state(), ui::Application::State::Background);
    // Were this activation passed on, "did become active" would appear before "will enter
    // foreground" in the log below.
    QApplication::sendEvent(&window, &activate); // no activation while minimised
    window.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(delegate->calls,
              (Log{"will resign active", "did enter background", "will enter foreground", "did become active"}));

    delegate->calls.clear();
    window.close();
    EXPECT_EQ(delegate->calls, Log{"will terminate"});
}

TEST(DesktopHostTest, LinksGoToTheDesktopServicesAndOtherSchemesAreRefused)
{
    hosttest::qtApp();
    testsupport::UiDriver ui;
    LinkRecorder desktop;
    // The refused schemes are registered too: a link wrongly let through would land in the
    // recorder's log and not in a real program.
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript"})
        QDesktopServices::setUrlHandler(scheme, &desktop, "open");
    {
        // The block limits the integration's life; the check at the end of the test depends on it
        // being destroyed here.
        const qthost::DesktopIntegration integration;
        EXPECT_TRUE(ui.app().openURL("https://example.org/about"));
        EXPECT_TRUE(ui.app().openURL("mailto:service@parlora.invalid"));
        EXPECT_FALSE(ui.app().openURL("file:///etc/passwd"));
        EXPECT_FALSE(ui.app().openURL("javascript:alert(1)"));
        EXPECT_FALSE(qthost::DesktopIntegration::openLink("file:///etc/passwd")) << "refused by the host as well";
    }
    // Handlers are kept for the whole process, while `desktop` is local to this test.
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript"}) QDesktopServices::unsetUrlHandler(scheme);
    EXPECT_EQ(desktop.opened, (Log{"https://example.org/about", "mailto:service@parlora.invalid"}));
    // Without the host's opener a link is only recorded.
    EXPECT_FALSE(ui.app().openURL("https://example.org/later"));
}

} // namespace

#include "DesktopHostTest.moc"
