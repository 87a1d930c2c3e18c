/*
 * Turns gallery pages into PNG files. The run first installs the process-wide services that pages
 * draw on: main run loop, device, font metrics, image codec, picture folder and media devices. It
 * then builds and renders the pages one after another, each on a fresh stage. The window state is
 * shared by the whole process, so it is reset between pages.
 */
#include "KitGallery.h"

#include "GalleryPages.h"
#include "GalleryPictures.h"

#include "host/qt/QtFontMetrics.h"
#include "host/qt/QtImageCodec.h"
#include "host/qt/ViewPainter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/TemporaryFolder.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/ImageCatalog.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/OverlayWindow.h"
#include "support/media/FakeMediaDevices.h"

#include <QApplication>
#include <chrono>
#include <cstdio>

namespace {

bool paintPage(const GalleryPages::Page& page, const std::filesystem::path& outDir,
               const std::shared_ptr<fnd::RunLoop>& loop)
{
    // Without these resets the windows of the previous page would still be registered when this
    // page is laid out and rendered.
    ui::OverlayWindow::reset();
    ui::Application::reset();
    const ui::Device& device = ui::Device::current();
    GalleryStage stage;
    stage.window = std::make_shared<ui::Window>(device.screenBounds());
    stage.window->makeKeyAndVisible();
    stage.root = ui::make<ui::View>(device.screenBounds());
    stage.root->setBackgroundColor(ui::Color::whiteColor());
    stage.window->addSubview(stage.root);
    // Fractional seconds are cut to whole ticks of the loop's duration type. The loop is captured
    // by value, so the callback keeps it alive.
    stage.advance = [loop](double seconds) {
        loop->advance(std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(seconds)));
    };
    page.build(stage);
    // Layout covers the windows registered by now, which may include some opened while the page
    // was built, and must come before rendering.
    for (ui::Window* w : ui::Application::shared().windows()) w->layoutIfNeeded();
    const auto file = outDir / (page.name + ".png");
    return qthost::ViewPainter::render(device.scale()).save(QString::fromStdString(file.string()), "PNG");
}

} // namespace

std::string KitGallery::usage() { return "usage: kitgallery OUT_DIR [--device phone|tablet]"; }

int KitGallery::run(const std::filesystem::path& outDir, const std::string& device)
{
    // Qt chooses its platform plugin while QApplication is constructed, so this has to be set
    // first; the 1 replaces a value already in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps references to argc and argv, so both must outlive it.
    static int argc = 1;
    static char name[] = "kitgallery";
    static char* argv[] = {name, nullptr};
    QApplication qt(argc, argv);
    auto loop = std::make_shared<fnd::RunLoop>(std::make_shared<fnd::VirtualClock>());
    fnd::RunLoop::setMain(loop);
    ui::Device::use(device == "tablet" ? ui::Device::tablet768x1024() : ui::Device::phone320x568());
    ui::FontMetrics::install(std::make_shared<qthost::QtFontMetrics>());
    ui::ImageCodec::install(std::make_shared<qthost::QtImageCodec>());
    const fnd::TemporaryFolder pictures("kitgallery");
    // The application's own pictures (the pull-to-refresh arrows and the like), then the gallery's.
    std::error_code copied;
    std::filesystem::copy(PARLORA_APP_PICTURES, pictures.path(), std::filesystem::copy_options::recursive, copied);
    GalleryPictures::writeInto(pictures.path());
    fnd::StorageFolders::setResourceRoot(pictures.path());
    ui::ImageCatalog::shared().clear();
    // The media pages play and film nothing: file-backed fakes stand in for the sound card and the camera.
    media::MediaDevices::install(std::make_shared<media::FakeMediaDevices>());
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    int failures = 0;
    for (const auto& page : GalleryPages::all()) {
        // A page that cannot be saved is reported and counted, and the remaining pages are still
        // painted.
        if (paintPage(page, outDir, loop)) continue;
        std::fprintf(stderr, "cannot write %s\n", (outDir / (page.name + ".png")).c_str());
        ++failures;
    }
    // Windows and media devices are let go while the Qt application and the picture folder, both
    // locals of this function, still exist.
    ui::OverlayWindow::reset();
    ui::Application::reset();
    media::MediaDevices::install(nullptr);
    return failures == 0 ? 0 : 1;
}
