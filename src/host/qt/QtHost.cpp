#include "host/qt/QtHost.h"

#include "host/qt/DesktopIntegration.h"
#include "host/qt/FrameLog.h"
#include "host/qt/HostWindow.h"
#include "host/qt/NetworkWatcher.h"
#include "host/qt/flow/FlowParser.h"
#include "host/qt/flow/FlowRunner.h"
#include "host/qt/QtFontMetrics.h"
#include "host/qt/QtImageCodec.h"
#include "host/qt/QtNotificationDeliverer.h"
#include "host/qt/RunLoopDriver.h"
#include "host/qt/ViewPainter.h"
#include "host/qt/media/QtMediaDevices.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/MediaDevices.h"
#include "platform/media/MediaError.h"
#include "platform/media/WavFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/ImageCodec.h"

#include <QApplication>
#include <QAbstractEventDispatcher>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace qthost {

namespace {
// The real audio, movie and camera devices, installed while the Qt application lives.
class InstalledMediaDevices {
public:
    InstalledMediaDevices() : devices(QtMediaDevices::install()) {}
    ~InstalledMediaDevices() { media::MediaDevices::install(nullptr); }
    InstalledMediaDevices(const InstalledMediaDevices&) = delete;
    InstalledMediaDevices& operator=(const InstalledMediaDevices&) = delete;

    // Later recordings capture the WAV files' sounds in turn; false (with the reason) when one cannot be read.
    bool useMicrophoneFiles(const std::vector<std::string>& paths, std::string* error) const
    {
        std::vector<media::PcmAudio> sounds;
        for (const auto& path : paths) {
            try {
                sounds.push_back(media::WavFile::read(path));
                if (sounds.back().samples.empty()) throw media::MediaError("empty file");
            } catch (const media::MediaError& e) {
                *error = path + ": " + e.what();
                return false;
            }
        }
        devices->useMicrophoneFiles(std::move(sounds));
        return true;
    }

    // The camera shows the pictures in turn; false (with the picture that does not decode) when one cannot be read.
    bool useCameraPictures(const std::vector<std::string>& paths, std::string* error) const
    {
        auto pictures = PictureCamera::read(paths, error);
        if (pictures) devices->useCameraPictures(std::move(*pictures));
        return pictures.has_value();
    }

    std::shared_ptr<QtMediaDevices> devices;
};

// Ends the application while its run loop still lives: will terminate, then every window leaves the screen,
// so views torn down later (text inputs hiding the keyboard) still find the loop.
void endApplication()
{
    auto& app = ui::Application::shared();
    app.terminate();
    for (ui::Window* window : app.windows()) window->resignVisible();
}

// Runs the flow file on the running application; returns the exit code.
int runFlow(QApplication& qt, const HostOptions& o, const InstalledMediaDevices& devices)
{
    const auto flow = FlowParser::parseFile(o.flow);
    if (!flow.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", o.flow.c_str(), flow.error.c_str());
        return 2;
    }
    FlowRunner::Hooks hooks{
        &QtHost::saveScreenshot,
        [&devices](const std::vector<std::string>& wavs, std::string* error) { return devices.useMicrophoneFiles(wavs, error); },
        [&devices](const std::vector<std::string>& pngs, std::string* error) { return devices.useCameraPictures(pngs, error); }};
    FlowRunner runner(flow.steps, std::filesystem::path(o.flow).parent_path(), o.screenshotDir, hooks,
                      [&qt](int code) { qt.exit(code); });
    runner.start();
    return qt.exec();
}

void prepareKit(const HostOptions& o)
{
    ui::Device::use(o.device == "tablet" ? ui::Device::tablet768x1024() : ui::Device::phone320x568());
    ui::Keyboard::shared().setHeight(0); // the desktop's keyboard covers nothing: screens keep their whole height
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
    const bool offscreen = o.headless || !o.screenshot.empty() || !o.flow.empty();
    if (offscreen && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!offscreen && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "No display found. To look at the screen without one, run:\n"
                             "  parlora --screenshot screen.png [--after SECONDS] [--device phone|tablet]\n");
        return 1;
    }
    if (o.frameLog) FrameLog::enable();
    QtMediaDevices::chooseBackend(); // before Qt's threads start: it changes the environment
    QApplication qt(argc, argv);
    const InstalledMediaDevices mediaDevices;
    prepareKit(o);
    HostWindow window;
    const DesktopIntegration desktop;
    RunLoopDriver driver(fnd::RunLoop::main(), [&window] { window.refresh(); });
    const NetworkWatcher network;
    const auto notifications = std::make_shared<QtNotificationDeliverer>(&window);
    ui::Application::shared().localNotifications()->setDeliverer(notifications);
    std::string deviceError;
    if ((!o.microphones.empty() && !mediaDevices.useMicrophoneFiles(o.microphones, &deviceError)) ||
        (!o.cameraPictures.empty() && !mediaDevices.useCameraPictures(o.cameraPictures, &deviceError))) {
        std::fprintf(stderr, "%s\n", deviceError.c_str());
        return 2;
    }
    start();
    // Offscreen with a frame log, the window is shown all the same, so that its frames are painted as on a screen.
    if (offscreen && o.frameLog) window.show();
    if (!o.flow.empty()) {
        const int code = runFlow(qt, o, mediaDevices);
        endApplication();
        return code;
    }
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
        endApplication();
        return code;
    }
    window.show();
    // Checked whenever Qt is about to wait for events, after every input and every turn: no polling.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &qt, [&] {
        if (ui::Application::shared().exitRequested()) qt.exit(ui::Application::shared().exitCode());
    });
    const int code = qt.exec();
    endApplication();
    return code;
}

} // namespace qthost
