/*
 * Builds the pages that fill the whole window with one media screen. Each function makes a view
 * controller, hands it to showScreen, which installs it as the window's root, and then waits until
 * there is something to paint. Two kinds of time are involved: s.advance moves the stage's virtual
 * clock, while awaitPictures runs the main run loop in real time. Photos are written afresh into a
 * temporary folder that s.kept holds.
 */
#include "GalleryMediaPages.h"

#include "GalleryPictures.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TemporaryFolder.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/CameraPickerViewController.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowserViewController.h"
#include "platform/ui/PhotoPickerCell.h"
#include "platform/ui/PhotoPickerViewController.h"
#include "platform/ui/chatkit/LocationViewController.h"
#include "support/media/FakeMediaDevices.h"

namespace {

// The screen becomes the window's root in place of the page's plain view.
void showScreen(GalleryStage& s, std::shared_ptr<ui::ViewController> screen)
{
    // The stage's own pointer keeps the plain view alive, so s.width() and s.height() can still be
    // read afterwards.
    s.root->removeFromSuperview();
    s.window->setRootViewController(std::move(screen));
    s.advance(0.1);
}

// Photos in a folder that lives as long as the page.
std::vector<std::string> photos(GalleryStage& s, int count, std::filesystem::path* folder = nullptr)
{
    auto place = std::make_shared<fnd::TemporaryFolder>("kitgallery-photos");
    s.kept.push_back(place);
    if (folder) *folder = place->path();
    return GalleryPictures::writePhotos(place->path(), count);
}

// Lets the pictures that worker threads read arrive (real time, at most a few seconds).
void awaitPictures(const std::function<bool()>& arrived)
{
    fnd::RunLoop::main()->runUntil(arrived, std::chrono::seconds(5));
}

} // namespace

void GalleryMediaPages::photoPicker(GalleryStage& s)
{
    std::filesystem::path folder;
    // The returned paths are dropped, because the album is given the folder itself.
    photos(s, 14, &folder);
    auto picker = std::make_shared<ui::PhotoPickerViewController>([](std::vector<std::string>) {},
                                                                  media::PhotoAlbum(folder));
    showScreen(s, picker);
    for (std::size_t index : {2, 0, 5}) picker->togglePick(index);
    // Only visible cells are waited for. A position without a cell, or with a cell of another
    // type, counts as ready.
    awaitPictures([&] {
        for (const auto& path : picker->collectionView().indexPathsForVisibleItems()) {
            auto* cell = dynamic_cast<ui::PhotoPickerCell*>(picker->collectionView().cellForItem(path));
            if (cell && !cell->pictureView().image()) return false;
        }
        return true;
    });
}

void GalleryMediaPages::cameraPicker(GalleryStage& s)
{
    auto devices = std::make_shared<media::FakeMediaDevices>();
    // The shot is the third photo, IMG_1003.png, which is 320 by 240. The fake devices are
    // installed before the controller is made, so it cannot meet other ones first.
    devices->setCameraShots({{photos(s, 3)[2]}});
    media::MediaDevices::install(devices);
    s.kept.push_back(devices);
    showScreen(s, std::make_shared<ui::CameraPickerViewController>([](std::optional<std::string>) {}));
    s.advance(0.2);
}

void GalleryMediaPages::photoBrowser(GalleryStage& s)
{
    // Index 1 is IMG_1002.png, the upright one of the three.
    auto browser = std::make_shared<ui::PhotoBrowserViewController>(photos(s, 3), 1);
    showScreen(s, browser);
    awaitPictures([&] { return browser->photoView().image().has_value(); });
}

void GalleryMediaPages::moviePlayer(GalleryStage& s)
{
    showScreen(s, std::make_shared<ui::MoviePlayerViewController>("/videos/gallery.mp4"));
    s.advance(1);
}

void GalleryMediaPages::location(GalleryStage& s)
{
    auto chat = std::make_shared<ui::ViewController>();
    chat->setTitle("Lucy");
    chat->view().setBackgroundColor(ui::Color::whiteColor());
    auto navigation = std::make_shared<ui::NavigationController>(chat);
    showScreen(s, navigation);
    navigation->pushViewController(
        std::make_shared<LocationViewController>("北京市东城区东长安街 天安门广场", 39.908823, 116.39747), false);
    s.advance(0.1);
}
