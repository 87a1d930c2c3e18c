/*
 * Shows the camera picture with a scan frame over it and hands the first QR text to a delegate.
 * Appearing starts the camera and a repeating timer that moves the line; disappearing, or a code
 * being read, stops both. The reading flag ties these paths together: it is set only once the
 * camera runs, makes a repeated start harmless, and drops codes that arrive after stopping. The
 * views are built before the camera starts, since the line's movement uses the frame's views.
 */
#include "cardscan/screens/ScanQRViewController.h"

#include "platform/foundation/Timer.h"
#include "platform/media/Camera.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/Button.h"
#include "platform/ui/CameraPreviewView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/WeakAction.h"

ScanQRViewController::ScanQRViewController() = default;

ScanQRViewController::~ScanQRViewController()
{
    // Covers a release while still reading, so that neither the timer nor the camera runs on
    // without its screen.
    if (timer_) timer_->invalidate();
    if (camera_ && reading_) camera_->stopRunning();
}

std::shared_ptr<ScanQRViewController> ScanQRViewController::self()
{
    return std::static_pointer_cast<ScanQRViewController>(shared_from_this());
}

// ---- layout

void ScanQRViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    camera_ = media::MediaDevices::current()->camera();
    viewPreview_ = std::make_shared<ui::View>(ui::Rect{0, kBarHeight, screen.width, screen.height - kBarHeight});
    viewPreview_->setName("viewPreview");
    viewPreview_->setBackgroundColor(ui::Color::black());
    auto preview = std::make_shared<ui::CameraPreviewView>(viewPreview_->bounds(), ui::CameraPreviewView::sourceOf(camera_));
    preview->setName("cameraPreview");
    viewPreview_->addSubview(preview);
    root->addSubview(viewPreview_);
    buildBar(*root, screen.width);
    setView(root);
    // Comes after the preview has been added, so that the shades, frame and hint lie above the
    // camera picture.
    buildFrame(screen.width, screen.height - kBarHeight);
}

void ScanQRViewController::buildBar(ui::View& root, double width)
{
    backBtn_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 46, kBarHeight});
    backBtn_->setName("fanhui");
    backBtn_->setImage(ui::Image::named("fanhui.png"));
    backBtn_->addTarget(ui::weakAction(self(), &ScanQRViewController::backBtnClick), ui::TouchUpInside);
    auto title = std::make_shared<ui::Label>(ui::Rect{(width - 200) / 2, 0, 200, kBarHeight});
    title->setText("扫码下载");
    title->setFont(ui::Font::system(23));
    title->setTextAlignment(ui::TextAlignment::Center);
    root.addSubview(backBtn_);
    root.addSubview(title);
}

// The frame: a square of 0.6 W in the middle of the camera area with a green border, the area around it dimmed
// by four black views, the hint 40 points above it and the line at its top.
void ScanQRViewController::buildFrame(double width, double height)
{
    // For a camera area of 320 × 524 the side is 192, the left edge 64 and the top 166.
    const double side = 0.6 * width, left = 0.2 * width, top = (height - side) / 2;
    boxView_ = std::make_shared<ui::View>(ui::Rect{left, top, side, side});
    boxView_->setName("boxView");
    boxView_->layer().borderWidth = 1;
    boxView_->layer().borderColor = ui::Color::rgb(0, 255, 0);
    // The four strips lie above, left, right and below the square and do not overlap; an overlap
    // would look darker, as each is translucent.
    for (const ui::Rect& dim : {ui::Rect{0, 0, width, top}, ui::Rect{0, top, left, side},
                                ui::Rect{left + side, top, width - left - side, side},
                                ui::Rect{0, top + side, width, height - top - side}}) {
        auto shade = std::make_shared<ui::View>(dim);
        shade->setBackgroundColor(ui::Color::black());
        shade->setAlpha(0.6);
        viewPreview_->addSubview(shade);
    }
    remindLabel_ = std::make_shared<ui::Label>(ui::Rect{0, top - 40, width, 30});
    remindLabel_->setText(kHint);
    remindLabel_->setFont(ui::Font::system(21));
    remindLabel_->setTextColor(ui::Color::whiteColor());
    remindLabel_->setTextAlignment(ui::TextAlignment::Center);
    // The line is a child of the box, so its y counts from the top of the frame and not from the
    // top of the camera area.
    scanLayer_ = std::make_shared<ui::View>(ui::Rect{0, 0, side, 1});
    scanLayer_->setName("scanLayer");
    scanLayer_->setBackgroundColor(ui::Color::rgb(153, 102, 51));
    boxView_->addSubview(scanLayer_);
    viewPreview_->addSubview(boxView_);
    viewPreview_->addSubview(remindLabel_);
}

// ---- reading

void ScanQRViewController::viewDidAppear(bool) { startReading(); }

void ScanQRViewController::viewWillDisappear(bool) { stopReading(); }

bool ScanQRViewController::startReading()
{
    if (reading_) return true;
    camera_->setDelegate(std::weak_ptr<media::CameraDelegate>(self()));
    camera_->setReadsQrCodes(true);
    camera_->setRectOfInterest(kRectOfInterest);
    // A failed start leaves the flag false and creates no timer, so a later call tries again from
    // the beginning.
    if (!camera_->startRunning()) return false;
    reading_ = true;
    // The repeating timer gets only a weak pointer; a strong one would keep the screen alive for
    // as long as the timer runs.
    std::weak_ptr<ScanQRViewController> weak = self();
    timer_ = fnd::Timer::schedule(fnd::seconds(kLineInterval), true, [weak] {
        if (auto screen = weak.lock()) screen->moveScanLayer();
    });
    moveScanLayer();
    return true;
}

void ScanQRViewController::stopReading()
{
    // The timer goes before the flag is tested, and the flag guards the camera, so a second call,
    // such as the one on disappearing after a code was read, does nothing more.
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (!reading_) return;
    reading_ = false;
    camera_->stopRunning();
}

void ScanQRViewController::moveScanLayer()
{
    ui::Rect frame = scanLayer_->frame();
    // The line may pass the lower edge by less than one step before it returns. With a side of 192
    // it goes from 190 to 195, and the next call puts it back to 0 without animation, so it is not
    // seen running upwards.
    if (frame.origin.y > boxView_->frame().size.height) {
        frame.origin.y = 0;
        scanLayer_->setFrame(frame);
        return;
    }
    frame.origin.y += kLineStep;
    auto line = scanLayer_;
    ui::ViewAnimator::shared().animate(kLineAnimation, [line, frame] { line->setFrame(frame); });
}

void ScanQRViewController::cameraDidReadQrCode(media::Camera&, const std::string& text)
{
    if (!reading_) return;
    // Holds the screen until the method ends, since the delegate or the dismissal may drop the
    // last other reference to it.
    auto keep = self();
    // Reading stops before the delegate is told, so a further code, even one arriving during that
    // call, fails the test above and is not passed on.
    stopReading();
    downloadUrl_ = text;
    if (auto delegate = delegate_.lock()) delegate->comeFromScanWithInfo(downloadUrl_);
    dismissViewController(true);
}

void ScanQRViewController::backBtnClick() { dismissViewController(true); }
