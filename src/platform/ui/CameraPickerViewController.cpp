/*
 * Runs a camera while its view is on screen and ends with one shot or none. loadView() builds the
 * views, viewWillAppear() starts the camera and stopCamera() lets it go. takePicture() writes the
 * newest frame through writeShot() and passes the path to finish(), while cancel() passes nothing.
 * finish() sets finished_, which blocks further shots and restarts, then dismisses the picker and
 * calls the completion from the dismissal's callback.
 */
#include "platform/ui/CameraPickerViewController.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/FrameEncoder.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/Device.h"
#include "platform/ui/Hint.h"
#include "platform/ui/ModalExit.h"

#include <cmath>

namespace ui {

namespace {

constexpr double kShutterSize = 66;

std::shared_ptr<Button> cancelButton(Rect frame)
{
    auto button = make<Button>(frame);
    button->setName("cancel");
    button->setTitle("取消");
    button->setTitleColor(Color::whiteColor());
    button->titleLabel().setFont(Font::system(18));
    return button;
}

} // namespace

CameraPickerViewController::CameraPickerViewController(Completion completion) : completion_(std::move(completion)) {}

CameraPickerViewController::~CameraPickerViewController() { stopCamera(); }

void CameraPickerViewController::loadView()
{
    const Size screen = Device::current().screenSize();
    auto root = make<View>(Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(Color::black());
    preview_ = make<CameraPreviewView>(Rect{0, 0, screen.width, screen.height - kBarHeight});
    preview_->setName("cameraPreview");
    root->addSubview(preview_);
    // The 40-point label is centred in the area above the bar: on a screen 667 high, (667 - 96) /
    // 2 - 20 puts its top at 265.5.
    noCamera_ = make<Label>(Rect{20, (screen.height - kBarHeight) / 2 - 20, screen.width - 40, 40}, kNoCamera);
    noCamera_->setTextColor(Color::white(0.8));
    noCamera_->setTextAlignment(TextAlignment::Center);
    noCamera_->setHidden(true);
    root->addSubview(noCamera_);
    auto bar = make<View>(Rect{0, screen.height - kBarHeight, screen.width, kBarHeight});
    bar->setBackgroundColor(Color::white(0.08));
    root->addSubview(bar);
    auto cancel = cancelButton(Rect{10, (kBarHeight - 44) / 2, 70, 44});
    cancel->addTarget([this](Control&) { this->cancel(); }, TouchUpInside);
    bar->addSubview(cancel);
    shutter_ = make<Button>(Rect{(screen.width - kShutterSize) / 2, (kBarHeight - kShutterSize) / 2, kShutterSize,
                                 kShutterSize});
    shutter_->setName(kShutterName);
    shutter_->setBackgroundColor(Color::whiteColor());
    // Half the side turns the square into a circle: 66 gives a radius of 33, with (96 - 66) / 2 =
    // 15 points of bar above and below.
    shutter_->layer().cornerRadius = kShutterSize / 2;
    shutter_->layer().borderWidth = 5;
    shutter_->layer().borderColor = Color::white(0.55);
    shutter_->addTarget([this](Control&) { takePicture(); }, TouchUpInside);
    bar->addSubview(shutter_);
    setView(root);
}

void CameraPickerViewController::viewWillAppear(bool)
{
    // A camera already held is left running, and a picker that has finished does not start one
    // again.
    if (finished_ || camera_) return;
    camera_ = media::MediaDevices::current()->camera();
    preview_->setSource(CameraPreviewView::sourceOf(camera_));
    // Set before startRunning(), so a failure reported during the start reaches cameraDidFail().
    // shared_from_this() needs the picker to be owned by a shared_ptr, which is why this can't
    // move to the constructor.
    camera_->setDelegate(std::static_pointer_cast<CameraPickerViewController>(shared_from_this()));
    const bool running = camera_->startRunning();
    noCamera_->setHidden(running);
    shutter_->setEnabled(running);
}

void CameraPickerViewController::viewWillDisappear(bool) { stopCamera(); }

// Reached from finish(), viewWillDisappear() and the destructor; the null check makes the later
// calls do nothing.
void CameraPickerViewController::stopCamera()
{
    if (!camera_) return;
    // Detached first, so that stopping the camera does not call back into a picker that is closing
    // or being destroyed.
    camera_->setDelegate({});
    camera_->stopRunning();
    camera_.reset();
}

void CameraPickerViewController::cameraDidFail(media::Camera&, const std::string& error)
{
    fnd::Log::warning("camera", "the camera failed: " + error);
    noCamera_->setHidden(false);
    shutter_->setEnabled(false);
}

void CameraPickerViewController::takePicture()
{
    if (finished_ || !camera_) return;
    const auto frame = camera_->latestFrame();
    // Before the first picture the picker stays open with a hint, and the shutter can be pressed
    // again. A failed write below is handled the same way, as finished_ is not yet set.
    if (!frame || frame->isEmpty()) {
        Hint::show(kNoPictureYet, Hint::kDefaultDuration, &view());
        return;
    }
    auto shot = writeShot(*frame);
    if (!shot) {
        Hint::show(kNotWritten, Hint::kDefaultDuration, &view());
        return;
    }
    finish(std::move(shot));
}

void CameraPickerViewController::cancel() { finish(std::nullopt); }

void CameraPickerViewController::finish(std::optional<std::string> shot)
{
    // The first ending wins: a cancel that follows a successful shot returns here, so the
    // completion is not called a second time.
    if (finished_) return;
    finished_ = true;
    stopCamera();
    // Holds the picker until the dismissal's callback has run, even if its presenter lets go of it
    // sooner.
    auto self = shared_from_this();
    ModalExit::dismiss(*this, true, [self, this, shot = std::move(shot)]() mutable {
        // An empty completion is skipped. The lambda is mutable so that the captured path can be
        // moved out.
        if (auto completion = std::move(completion_)) completion(std::move(shot));
    });
}

std::optional<std::string> CameraPickerViewController::writeShot(const media::CameraFrame& frame)
{
    // Tells apart shots made in the same millisecond: two at clock time 1.5 s become
    // camera-1500-1.png and camera-1500-2.png when they are the first of the run.
    static int made = 0;
    const std::string png = media::FrameEncoder::png(frame);
    const auto folder = fnd::StorageFolders::tmp();
    const auto ms = std::llround(fnd::RunLoop::main()->clock()->now() * 1000);
    const auto file = folder / ("camera-" + std::to_string(ms) + "-" + std::to_string(++made) + ".png");
    // The order matters: an empty encoding leaves the disk untouched, and the folder must exist
    // before the write. Mode 0600 lets just the file's owner read and write it.
    if (png.empty() || !fnd::StorageFolders::ensureFolder(folder) || !fnd::AtomicFile::write(file, png, 0600))
        return std::nullopt;
    return file.string();
}

} // namespace ui
