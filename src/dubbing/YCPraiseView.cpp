/*
 * Builds a small praise control, reports taps on it and shows the outcome when told to. A tap
 * changes nothing here: it goes up as a routed event, and the picture, count and "+1" change when
 * showPraiseWithNumber is called.
 */
#include "dubbing/YCPraiseView.h"

#include "dubbing/YCRouterEvents.h"
#include "platform/ui/ViewAnimator.h"

namespace {

constexpr double kAnimation = 1.0;
const ui::Point kAddFrom{20, 7}, kAddTo{20, 22};

}  // namespace

YCPraiseView::YCPraiseView(ui::Rect frame) : ui::View(frame)
{
    setName("praiseView");
    praiseBtn_ = std::make_shared<ui::Button>(ui::Rect{0, 5, 24, 20});
    praiseBtn_->setName("praiseBtn");
    praiseBtn_->setImage(ui::Image::named("yc_filemVoice_unpraised"));
    praiseBtn_->addTarget([this](ui::Control&) { praiseAction(); }, ui::TouchUpInside);
    addSubview(praiseBtn_);
    praiselabel_ = std::make_shared<ui::Label>(ui::Rect{28, 5, frame.size.width - 28, 20}, "0");
    praiselabel_->setFont(ui::Font::system(13));
    praiselabel_->setTextColor(ui::Color::rgb(120, 120, 120));
    addSubview(praiselabel_);
    addLabel_ = std::make_shared<ui::Label>(ui::Rect{8, 0, 24, 14}, "+1");
    addLabel_->setFont(ui::Font::boldSystem(12));
    addLabel_->setTextColor(ui::Color::rgb(233, 30, 99));
    addLabel_->setCenter(kAddFrom);
    addLabel_->setHidden(true);
    addSubview(addLabel_);
}

void YCPraiseView::praiseAction()
{
    // The view goes in as a raw pointer, so a receiver that keeps it past the event needs its own
    // owner for it.
    ui::UserInfo info{{"praiseView", this}};
    if (indexPath)
        info["indexPath"] = *indexPath;
    routerEvent(kRouterEventConfirmHeadEventNamePraise, info);
}

void YCPraiseView::showPraiseWithNumber(long long number)
{
    // Back to the start, as an earlier praise left the label at kAddTo.
    addLabel_->setCenter(kAddFrom);
    addLabel_->setHidden(false);
    auto label = addLabel_;
    // The blocks hold the label itself, not this view, so it outlives the view if the animation
    // does.
    ui::ViewAnimator::shared().animate(
        kAnimation, [label] { label->setCenter(kAddTo); },
        [label](bool finished) {
            if (finished)
                label->setHidden(true);
        });
    praiseBtn_->setImage(ui::Image::named("yc_filemVoice_praised"));
    praiselabel_->setText(std::to_string(number));
}
