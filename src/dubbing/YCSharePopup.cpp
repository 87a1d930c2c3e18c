/*
 * Shows, places and dismisses one share menu that stays a subview of its owner for good; being
 * closed means being parked outside the owner's visible area. The frame is the only record of the
 * open state, so code that moves the menu also changes what isOpen answers. The owner is held by
 * reference and must outlive the popup.
 */
#include "dubbing/YCSharePopup.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

YCSharePopup::YCSharePopup(ui::View& owner) : owner_(owner), view_(std::make_shared<YCShareView>())
{
    // Parks the menu before it is added, since its own starting frame at 0, 0 would count as open.
    hide();
    owner_.addSubview(view_);
}

// The exact comparison of doubles works because hide writes this very constant.
bool YCSharePopup::isOpen() const { return view_->frame().origin.x != -YCShareView::kWidth; }

void YCSharePopup::hide()
{
    view_->setFrame({-YCShareView::kWidth, -YCShareView::kHeight, YCShareView::kWidth, YCShareView::kHeight});
}

void YCSharePopup::toggle(ui::Rect button, ui::ScrollView* list, const YCVoiceModel& model, double gap)
{
    if (isOpen()) {
        hide();
        return;
    }
    const double right = button.origin.x + button.size.width;
    double top = button.origin.y + button.size.height + gap;
    const double bottom = owner_.bounds().size.height;
    // With the button's bottom at 600, a gap of 10 and an owner 667 high, top is 610 and overflow
    // is 610 + 87 - 667 = 30. The list scrolls by 40, which takes the button's bottom to 560, and
    // the menu lands at 570, still 10 below it. Without a list the menu moves up alone.
    const double overflow = top + YCShareView::kHeight - bottom;
    if (overflow > 0) {
        if (list) {
            const ui::Point offset = list->contentOffset();
            list->setContentOffset({offset.x, offset.y + overflow + kGap});
        }
        top = bottom - kGap - YCShareView::kHeight;
    }
    view_->setFrame({right - YCShareView::kWidth, top, YCShareView::kWidth, YCShareView::kHeight});
    owner_.bringSubviewToFront(view_.get());
    view_->setVoiceModel(model);
}

bool YCSharePopup::shouldReceiveTouch(const ui::View* touched)
{
    if (view_->frame().origin.x <= 0) {
        isNeedRefuse_ = false;
        return true;
    }
    const auto* button = dynamic_cast<const ui::Button*>(touched);
    // The title is what lets a menu button through: the menu must stay open here so that the
    // button can still act on the touch.
    if (button && !button->title(ui::Normal).empty()) {
        isNeedRefuse_ = false;
        return true;
    }
    if (button || dynamic_cast<const ui::ImageView*>(touched))
        isNeedRefuse_ = true;
    hide();
    return false;
}
