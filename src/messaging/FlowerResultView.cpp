/*
 * Builds a dimmed overlay with a centred result panel and fades it in and out. The constructor
 * lays everything out once and leaves the view hidden; a caller then picks the outcome with
 * setSucceeded and shows it with fadeIn. The close button just reports the tap through the
 * callback, so the owner has to call fadeOut itself.
 */
#include "messaging/FlowerResultView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewAnimator.h"

namespace {

constexpr double kPanelWidth = 240, kPanelHeight = 220;

std::shared_ptr<ui::Label> centred(ui::Rect frame, double size)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::system(size));
    label->setNumberOfLines(0);
    return label;
}

} // namespace

FlowerResultView::FlowerResultView(ui::Rect frame) : ui::View(frame)
{
    setName("flowerView");
    setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.35));
    const ui::Size size = frame.size;
    // A tablet shows the same panel grown by half, in the tablet's type.
    const double k = ui::KitTypeSizes::pick(1, 1.5), width = kPanelWidth * k, height = kPanelHeight * k;
    // The panel sits 30 above the centre on both device kinds. In a 320 by 568 frame at k = 1 its
    // origin is (40, 144).
    auto panel = std::make_shared<ui::View>(ui::Rect{(size.width - width) / 2, (size.height - height) / 2 - 30, width, height});
    panel->setBackgroundColor(ui::Color::whiteColor());
    panel->layer().cornerRadius = 10 * k;
    // Children are placed in panel coordinates, stacked without overlap: at k = 1 the picture ends
    // at 96, the result spans 104 to 130, the description 132 to 168 and the button 176 to 208,
    // within a height of 220.
    image_ = std::make_shared<ui::ImageView>(ui::Rect{(width - 80 * k) / 2, 16 * k, 80 * k, 80 * k});
    image_->setName("flowerImageView");
    result_ = centred({0, 104 * k, width, 26 * k}, ui::KitTypeSizes::pick(18, 27));
    result_->setName("sendFlowerLable");
    description_ = centred({16 * k, 132 * k, width - 32 * k, 36 * k}, ui::KitTypeSizes::pick(13, 20));
    description_->setName("discriptionLable");
    description_->setTextColor(ui::Color::rgb(117, 117, 117));
    description_->setText("今天的鲜花已经送完了，明天再来吧");
    close_ = std::make_shared<ui::Button>(ui::Rect{(width - 100 * k) / 2, 176 * k, 100 * k, 32 * k});
    close_->setName("flowerClose");
    close_->setTitle("确定");
    close_->setTitleColor(ui::Color::whiteColor());
    close_->setBackgroundColor(ui::Color::rgb(240, 98, 146));
    close_->layer().cornerRadius = 6 * k;
    if (k > 1) close_->titleLabel().setFont(ui::Font::system(24));
    close_->addTarget(
        [this](ui::Control&) {
            // The callback is looked up at the tap, so setOnClose may come after construction, and
            // an unset one does nothing.
            if (onClose_) onClose_();
        },
        ui::TouchUpInside);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{image_, result_, description_, close_})
        panel->addSubview(view);
    addSubview(panel);
    setHidden(true);
}

void FlowerResultView::setSucceeded(bool succeeded)
{
    // Each property is set for both outcomes, so one view can be reused without traces of the
    // previous result.
    result_->setText(succeeded ? "送花成功!" : "送花失败!");
    result_->setTextColor(succeeded ? ui::Color::black() : ui::Color::red());
    description_->setHidden(succeeded);
    image_->setImage(ui::Image::named(succeeded ? "personal_sendFlower_success.png" : "personal_sendFlower_failure.png"));
}

void FlowerResultView::fadeIn()
{
    // Opacity drops to 0 before the view is unhidden, so it does not flash at full strength ahead
    // of the fade.
    setAlpha(0);
    setHidden(false);
    ui::ViewAnimator::shared().animate(kFadeSeconds, [this] { setAlpha(1); }, [this](bool) {
        if (auto* parent = superview()) parent->bringSubviewToFront(this);
    });
    // It is raised right away so the fade is visible, and again on completion in case a sibling
    // came on top meanwhile.
    if (auto* parent = superview()) parent->bringSubviewToFront(this);
}

void FlowerResultView::fadeOut(std::function<void()> done)
{
    // The animation blocks capture `this`, so the view must outlive the fade. `done` runs last,
    // when the view is already hidden and at the back, and may be empty.
    ui::ViewAnimator::shared().animate(kFadeSeconds, [this] { setAlpha(0); }, [this, done = std::move(done)](bool) {
        setHidden(true);
        if (auto* parent = superview()) parent->sendSubviewToBack(this);
        if (done) done();
    });
}
