/*
 * Runs the camera screen that turns a photographed answer card into a pushed result screen.
 * loadView() builds the views once; each appearance registers for request replies, resets the scan
 * state and starts two timers, and each disappearance undoes that. One timer moves the scan line,
 * the other passes the camera's latest frame to CardSnapshot and, when a card was read, on to
 * showResult(). The answer key arrives separately through requestTypeDidFinish(), so a card can be
 * read while fetchedKey_ is still empty. A reply without a usable key, or a memory warning, closes
 * the screen.
 */
#include "cardscan/screens/scanViewController.h"

#include "cardscan/screens/CardSnapshot.h"
#include "cardscan/screens/CardViews.h"
#include "cardscan/screens/ScanResultController.h"
#include "core/PictureTitleBar.h"
#include "core/ScreenHelpers.h"
#include "core/request/CardAnswerInfo.h"
#include "core/request/OtherHomeworkInfo.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/media/Camera.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/CameraPreviewView.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr const char* kTag = "scanViewController";

// The screen's own title bar: 56 points on a tablet with its tablet pictures, 46 on a phone.
PictureTitleBar::Style titleBarStyle()
{
    if (ui::Device::current().isTablet()) return {"Title_iPad.png", "Back_iPad.png", ui::KitTypeSizes::navigationTitle()};
    return {"Title.png", "fanhui.png", ui::KitTypeSizes::navigationTitle()};
}

ui::Size screenSize()
{
    const ui::Device& device = ui::Device::current();
    if (device.isTablet()) return {768, 900};
    const ui::Size screen = device.screenSize();
    // The height is compared in pixels: 568 points at scale 2 give 1136 and so a view 448 high,
    // while other phone heights get 360.
    return {320, screen.height * device.scale() == 1136 ? 448.0 : 360.0};
}

} // namespace

scanViewController::scanViewController() = default;

scanViewController::~scanViewController()
{
    // viewWillDisappear() leaves both pointers empty; this covers a screen destroyed without it,
    // so that neither timer goes on firing.
    if (m_timer_) m_timer_->invalidate();
    if (l_timer_) l_timer_->invalidate();
}

// shared_from_this() needs a shared_ptr that already owns the screen, so this cannot be used in
// the constructor or the destructor.
std::shared_ptr<scanViewController> scanViewController::self()
{
    return std::static_pointer_cast<scanViewController>(shared_from_this());
}

double scanViewController::titleBarHeight() { return ui::KitTypeSizes::pick(46, 56); }

void scanViewController::loadView()
{
    const ui::Size size = screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, size.width, size.height});
    root->setBackgroundColor(ui::Color{0.9, 0.9, 0.9, 1});
    // Must be set before the preview is built, which takes its source from this camera;
    // startCamera() and the timer use it later without a check.
    camera_ = media::MediaDevices::current()->camera();
    const double bar = titleBarHeight();
    preview_ = std::make_shared<ui::CameraPreviewView>(ui::Rect{0, bar, size.width, size.height - bar},
                                                       ui::CameraPreviewView::sourceOf(camera_));
    preview_->setName("cameraPreview");
    preview_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // A tablet's picture shows the whole card, from its top marks to its foot; a phone's fills its small view.
    if (ui::Device::current().isTablet()) preview_->setContentMode(ui::ContentMode::AspectFit);
    root->addSubview(preview_);
    std::weak_ptr<scanViewController> weak = std::static_pointer_cast<scanViewController>(shared_from_this());
    // The screen owns the bar and the bar owns this closure, so a strong pointer here would form a
    // cycle and keep the screen alive for good.
    titleBar_ = std::make_shared<PictureTitleBar>(ui::Rect{0, 0, size.width, bar}, titleBarStyle(), [weak] {
        if (auto screen = weak.lock()) screen->popSelf();
    });
    titleBar_->setAutoresizingMask(ui::FlexibleWidth);
    root->addSubview(titleBar_);
    // Only the size counts here: placeLine() sets the centre and loadViews() the picture at each
    // appearance.
    line_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 220, 3});
    line_->setName("scanLine");
    root->addSubview(line_);
    // A tablet's hint: the tablet's type in a centred band, two lines high.
    const double hintWidth = ui::KitTypeSizes::pick(size.width - 20, CardViews::width());
    const double hintHeight = ui::KitTypeSizes::pick(36, 64);
    // On a phone with a view 448 high this gives x = (320 - 300) / 2 = 10 and y = 448 - 48 - 36 =
    // 364, leaving 48 points free below the hint.
    hint_ = CardViews::label({(size.width - hintWidth) / 2, size.height - 48 - hintHeight, hintWidth, hintHeight},
                             "scanHint", "", 15, ui::Color::whiteColor());
    hint_->setBackgroundColor(ui::Color{0, 0, 0, 0.55});
    hint_->setNumberOfLines(2);
    hint_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    hint_->setHidden(true);
    root->addSubview(hint_);
    setView(root);
}

void scanViewController::viewDidLoad()
{
    // The title has to be set first, because the picture bar's label copies it in the next step.
    setTitle(scanOtherHome_ ? scanOtherHome_->title : std::string("答题卡"));
    titleBar_->titleLabel().setText(title());
    RequestManager::sharedRequestManager()->getCardExam(scanOtherHome_);
}

void scanViewController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    // Paired with removeDelegate() in viewWillDisappear(). The first request was already sent by
    // viewDidLoad(), which is why the repeat below needs appearedBefore_.
    RequestManager::sharedRequestManager()->addDelegate(self());
    // Back from the result screen without a key of this homework: ask once more.
    if (appearedBefore_ && !fetchedKey_) RequestManager::sharedRequestManager()->getCardExam(scanOtherHome_);
    appearedBefore_ = true;
    loadViews();
}

// Puts the screen back to its starting state at every appearance, so a return from the result
// screen shows no old answers or hint and may raise the memory alert again. Needs the views from
// loadView() and expects the earlier timers to be gone, since l_timer_ is simply overwritten.
void scanViewController::loadViews()
{
    ansArray_.clear();
    hint_->setText("");
    hint_->setHidden(true);
    upOrdown_ = false;
    showAlert_ = false;
    num_ = 0;
    line_->setImage(ui::Image::named("qrcode_scan_light_green.png", {220, 3}));
    placeLine();
    std::weak_ptr<scanViewController> weak = self();
    // The weak pointer keeps timer and screen from owning each other; a tick after the screen's
    // end does nothing.
    l_timer_ = fnd::Timer::schedule(fnd::seconds(kLineInterval), true, [weak] {
        if (auto screen = weak.lock()) screen->animation1();
    });
    startCamera();
}

void scanViewController::startCamera()
{
    camera_->setReadsQrCodes(false);
    camera_->startRunning();
    std::weak_ptr<scanViewController> weak = self();
    m_timer_ = fnd::Timer::schedule(fnd::seconds(kSnapshotInterval), true, [weak] {
        if (auto screen = weak.lock()) screen->compareImageHist();
    });
}

void scanViewController::placeLine()
{
    const ui::Rect bounds = view().bounds();
    // Each step is 2 points, so num_ from 0 to 100 carries the line from 100 points above the
    // middle to 100 below it.
    line_->setCenter({bounds.width() / 2, bounds.height() / 2 - 100 + 2.0 * num_});
}

// Moves one step per tick and turns at both ends: reaching 100 sets upOrdown_, so the next tick
// gives 99, and reaching 0 clears it, so the next gives 1. At 0.01 seconds a tick, one sweep takes
// about a second.
void scanViewController::animation1()
{
    num_ += upOrdown_ ? -1 : 1;
    if (num_ >= kLineSteps) upOrdown_ = true;
    if (num_ <= 0) upOrdown_ = false;
    placeLine();
}

// One reading attempt per snapshot tick. A failure shows the reader's hint and leaves the timer
// running for another try; a success hands the card to the result screen, and the push makes
// viewWillDisappear() stop the timers.
void scanViewController::compareImageHist()
{
    if (!isVisible()) return;
    const auto frame = camera_->latestFrame();
    std::string hint;
    std::optional<CardReading> reading = CardSnapshot::read(frame.get(), &hint);
    if (!reading) {
        hint_->setText(hint);
        hint_->setHidden(false);
        return;
    }
    // Copied before the move in the next line, which would otherwise leave nothing dependable for
    // ansArray() to return.
    ansArray_ = reading->answers;
    showResult(std::move(reading->answers), std::move(reading->number));
}

void scanViewController::showResult(std::vector<std::string> answers, std::string number)
{
    auto result = std::make_shared<ScanResultController>();
    result->setExamCardNumber(std::move(number));
    result->setAnswerDatas(std::move(answers));
    // fetchedKey_ may be empty here, when the reply has not come or its request failed.
    result->setScanned(scanOtherHome_, fetchedKey_);
    if (auto* navigation = navigationController()) navigation->pushViewController(result, true);
}

// Mirrors viewWillAppear() and loadViews(): whatever they start or register has to be released
// here, or a hidden screen would go on reading cards and hearing replies.
void scanViewController::viewWillDisappear(bool)
{
    if (m_timer_) m_timer_->invalidate();
    if (l_timer_) l_timer_->invalidate();
    m_timer_.reset();
    l_timer_.reset();
    line_->setImage(std::nullopt);
    // The screens around this one show the navigation bar.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false);
    RequestManager::sharedRequestManager()->removeDelegate(self());
    camera_->stopRunning();
}

void scanViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData)
{
    // The delegate is called with the type of the request that finished, and replies of other
    // types must not close the scanner.
    if (type != kRequestTypeGetCardExam) return;
    auto key = result.object<CardAnswerInfo>();
    auto homework = userData.object<OtherHomeworkInfo>();
    if (key && homework && !key->groupInfos.empty()) {
        CardKeyStore::save(*homework, *key);
        // The key is stored for whichever homework the reply names, but this screen adopts it only
        // if that is its own homework.
        if (scanOtherHome_ && CardKeyStore::isKeyOf(*homework, *scanOtherHome_)) fetchedKey_ = CardKeyStore::Entry{homework, key};
        return;
    }
    // Reached when the key or homework is missing from the reply or the key has no groups.
    popSelf();
    ScreenHelpers::showAlert("提示", "当前试卷不支持答题卡扫描！", "确定");
}

// A failed request leaves the scanner open: cards can still be read, and viewWillAppear() asks for
// the key again on a later return.
void scanViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type == kRequestTypeGetCardExam) fnd::Log::info(kTag, "请求超时！");
}

void scanViewController::didReceiveMemoryWarning()
{
    popSelf();
    // Repeated warnings during one appearance give a single alert; loadViews() rearms it.
    if (showAlert_) return;
    showAlert_ = true;
    ScreenHelpers::showAlert("提示", "扫描失败，请重新扫描。", "确定");
}

// Pops only while this screen is on top. Without the check, a memory warning arriving under the
// result screen would pop that screen instead.
void scanViewController::popSelf()
{
    auto* navigation = navigationController();
    if (navigation && navigation->topViewController() == this) navigation->popViewController(true);
}
