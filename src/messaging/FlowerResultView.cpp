#include "messaging/FlowerResultView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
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
    auto panel = std::make_shared<ui::View>(
        ui::Rect{(size.width - kPanelWidth) / 2, (size.height - kPanelHeight) / 2 - 30, kPanelWidth, kPanelHeight});
    panel->setBackgroundColor(ui::Color::whiteColor());
    panel->layer().cornerRadius = 10;
    image_ = std::make_shared<ui::ImageView>(ui::Rect{(kPanelWidth - 80) / 2, 16, 80, 80});
    image_->setName("flowerImageView");
    result_ = centred({0, 104, kPanelWidth, 26}, 18);
    result_->setName("sendFlowerLable");
    description_ = centred({16, 132, kPanelWidth - 32, 36}, 13);
    description_->setName("discriptionLable");
    description_->setTextColor(ui::Color::rgb(117, 117, 117));
    description_->setText("今天的鲜花已经送完了，明天再来吧");
    close_ = std::make_shared<ui::Button>(ui::Rect{(kPanelWidth - 100) / 2, 176, 100, 32});
    close_->setName("flowerClose");
    close_->setTitle("确定");
    close_->setTitleColor(ui::Color::whiteColor());
    close_->setBackgroundColor(ui::Color::rgb(240, 98, 146));
    close_->layer().cornerRadius = 6;
    close_->addTarget(
        [this](ui::Control&) {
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
    result_->setText(succeeded ? "送花成功!" : "送花失败!");
    result_->setTextColor(succeeded ? ui::Color::black() : ui::Color::red());
    description_->setHidden(succeeded);
    image_->setImage(ui::Image::named(succeeded ? "personal_sendFlower_success.png" : "personal_sendFlower_failure.png"));
}

void FlowerResultView::fadeIn()
{
    setAlpha(0);
    setHidden(false);
    ui::ViewAnimator::shared().animate(kFadeSeconds, [this] { setAlpha(1); }, [this](bool) {
        if (auto* parent = superview()) parent->bringSubviewToFront(this);
    });
    if (auto* parent = superview()) parent->bringSubviewToFront(this);
}

void FlowerResultView::fadeOut(std::function<void()> done)
{
    ui::ViewAnimator::shared().animate(kFadeSeconds, [this] { setAlpha(0); }, [this, done = std::move(done)](bool) {
        setHidden(true);
        if (auto* parent = superview()) parent->sendSubviewToBack(this);
        if (done) done();
    });
}
