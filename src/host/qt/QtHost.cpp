#include "host/qt/QtHost.h"

#include "host/qt/DesktopIntegration.h"
#include "host/qt/HostWindow.h"
#include "host/qt/QtFontMetrics.h"
#include "host/qt/QtImageCodec.h"
#include "host/qt/QtNotificationDeliverer.h"
#include "host/qt/RunLoopDriver.h"
#include "host/qt/ViewPainter.h"
#include "host/qt/media/QtMediaDevices.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/ImageCodec.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace qthost {

namespace {
// The real audio, movie and camera devices, installed while the Qt application lives.
class InstalledMediaDevices {
public:
    InstalledMediaDevices() { QtMediaDevices::install(); }
    ~InstalledMediaDevices() { media::MediaDevices::install(nullptr); }
    InstalledMediaDevices(const InstalledMediaDevices&) = delete;
    InstalledMediaDevices& operator=(const InstalledMediaDevices&) = delete;
};

void prepareKit(const HostOptions& o)
{
    ui::Device::use(o.device == "tablet" ? ui::Device::tablet768x1024() : ui::Device::phone320x568());
    if (!o.home.empty()) fnd::StorageFolders::setHomeRoot(o.home);
    ui::FontMetrics::install(std::make_shared<QtFontMetrics>());
    ui::ImageCodec::install(std::make_shared<QtImageCodec>());
}
} // namespace

bool QtHost::saveScreenshot(const std::string& path)
{
    return ViewPainter::render(ui::Device::current().scale()).save(QString::fromStdString(path), "PNG");
}

int QtHost::run(int argc, char** argv, const std::function<void()>& start)
{
    const HostOptions o = HostOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!o.error.empty()) {
        std::fprintf(stderr, "%s\n%s\n", o.error.c_str(), HostOptions::usage().c_str());
        return 2;
    }
    const bool offscreen = o.headless || !o.screenshot.empty();
    if (offscreen && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!offscreen && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "No display found. To look at the screen without one, run:\n"
                             "  parlora --screenshot screen.png [--after SECONDS] [--device phone|tablet]\n");
        return 1;
    }
    QApplication qt(argc, argv);
    const InstalledMediaDevices mediaDevices;
    prepareKit(o);
    HostWindow window;
    const DesktopIntegration desktop;
    RunLoopDriver driver(fnd::RunLoop::main(), [&window] { window.update(); });
    const auto notifications = std::make_shared<QtNotificationDeliverer>(&window);
    ui::Application::shared().localNotifications()->setDeliverer(notifications);
    start();
    if (offscreen) {
        // Runs for the given time, then writes the screenshot when one was asked for.
        int code = 0;
        QTimer::singleShot(static_cast<int>(o.after * 1000), [&] {
            if (!o.screenshot.empty() && !saveScreenshot(o.screenshot)) {
                std::fprintf(stderr, "cannot write %s\n", o.screenshot.c_str());
                code = 1;
            }
            qt.quit();
        });
        qt.exec();
        ui::Application::shared().terminate();
        return code;
    }
    window.show();
    QTimer exitWatch;
    QObject::connect(&exitWatch, &QTimer::timeout, [&] {
        if (ui::Application::shared().exitRequested()) qt.exit(ui::Application::shared().exitCode());
    });
    exitWatch.start(100);
    const int code = qt.exec();
    ui::Application::shared().terminate();
    return code;
}

} // namespace qthost
