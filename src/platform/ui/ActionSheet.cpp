/*
 * Builds a sheet of buttons whose indices follow their order on screen, lays it out and slides it
 * in and out. make() settles the order and the two special indices, and layoutBox() walks the
 * buttons once, closing a white group wherever a block of rows ends. The frame it leaves on the
 * box is what the animations start from or return to, so layout has to come before them.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/Device.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/OverlayWindow.h"
#include "platform/ui/ViewAnimator.h"

#include <algorithm>

namespace ui {

namespace {
const Color kDestructiveRed = Color::rgb(255, 59, 48);
constexpr double kGroupRadius = 13;
// A phone's width less its margins.
constexpr double kTabletWidth = 304;
} // namespace

ActionSheet::ActionSheet(std::string title, std::vector<std::string> titles, int cancelIndex, int destructiveIndex)
    : ButtonPanel(std::move(title), {}, std::move(titles)), cancelIndex_(cancelIndex),
      destructiveIndex_(destructiveIndex)
{
}

std::shared_ptr<ActionSheet> ActionSheet::make(std::string title, std::optional<std::string> cancelTitle,
                                               std::optional<std::string> destructiveTitle,
                                               std::vector<std::string> otherTitles)
{
    // Destructive first, cancel last: "Delete", "Copy", "Move" and "Cancel" give cancel index 3
    // and destructive index 0. A missing one gets -1, which matches no button in the layout loop.
    std::vector<std::string> titles;
    if (destructiveTitle) titles.push_back(*destructiveTitle);
    titles.insert(titles.end(), otherTitles.begin(), otherTitles.end());
    if (cancelTitle) titles.push_back(*cancelTitle);
    const int cancel = cancelTitle ? static_cast<int>(titles.size()) - 1 : -1;
    return std::shared_ptr<ActionSheet>(
        new ActionSheet(std::move(title), std::move(titles), cancel, destructiveTitle ? 0 : -1));
}

void ActionSheet::clicked(int index)
{
    // The delegate hears of the click before the callback does; one that has been destroyed is
    // skipped.
    if (auto d = delegate_.lock()) d->actionSheetClickedButton(*this, index);
    if (onClick) onClick(index);
}

void ActionSheet::didDismiss(int index)
{
    if (auto d = delegate_.lock()) d->actionSheetDidDismiss(*this, index);
}

std::shared_ptr<View> ActionSheet::addGroup(Rect frame)
{
    auto group = ui::make<View>(frame);
    group->setName("sheetGroup");
    group->setBackgroundColor(Color::white(1, 0.96));
    group->layer().cornerRadius = kGroupRadius;
    // The group is only a backdrop, so it takes no touches.
    group->setUserInteractionEnabled(false);
    // Groups are added after the rows they belong to, so they go in at the very back; on top they
    // would cover the title and buttons.
    box_->insertSubview(group, 0);
    return group;
}

void ActionSheet::layoutBox()
{
    constexpr double kGap = 8;
    const double row = KitTypeSizes::sheetRowHeight();
    const bool tablet = Device::current().isTablet();
    // Groups inset from the screen's edges on a phone; a phone-wide sheet in the middle of a tablet.
    const double width = std::min(bounds().width() - 2 * kGap, kTabletWidth);
    const double hairline = 1 / Device::current().scale();
    double y = 0;
    if (!title().empty()) {
        titleLabel_->setFont(KitTypeSizes::sheetTitle());
        titleLabel_->setTextColor(Color::white(0.56));
        titleLabel_->setBackgroundColor(Color::clear());
        // The title wraps 15 points in from each side and gets 24 points of air, but is at least
        // one row high.
        const double h = FontMetrics::shared().sizeOf(title(), titleLabel_->font(), width - 30).height + 24;
        titleLabel_->setFrame({0, 0, width, onPixel(std::max(row, h))});
        box_->addSubview(titleLabel_);
        y = titleLabel_->frame().height();
    }
    // `y` is the next free edge and `groupTop` the start of the open group. With rows of 44, no
    // title, two buttons and cancel, the first group spans 0 to 88, the gap moves cancel to 96,
    // and its group ends at 140.
    double groupTop = 0;
    for (std::size_t i = 0; i < buttons().size(); ++i) {
        auto& b = buttons()[i];
        const bool cancel = static_cast<int>(i) == cancelIndex_;
        if (cancel) {
            // With cancel alone and no title there is nothing above to close, so no empty group is
            // made.
            if (y > 0) addGroup({0, groupTop, width, y - groupTop});
            y += kGap;
            groupTop = y;
        }
        if (static_cast<int>(i) == destructiveIndex_) b->setTitleColor(kDestructiveRed);
        b->titleLabel().setFont(KitTypeSizes::sheetButton(cancel));
        b->setBackgroundColor(Color::clear());
        b->setFrame({0, y, width, row});
        box_->addSubview(b);
        // The line sits on the row's top edge. The first row of an untitled sheet needs none, nor
        // does cancel, which the gap already sets apart.
        if (!cancel && y > 0) addHairline({0, y, width, hairline});
        y += row;
    }
    if (y > groupTop) addGroup({0, groupTop, width, y - groupTop});
    box_->layer().cornerRadius = 0;
    box_->setBackgroundColor(Color::clear());
    // The extra gap keeps a phone's last group off the bottom edge of the screen.
    const double height = y + kGap;
    const double top = tablet ? (bounds().height() - height) / 2 : bounds().height() - height;
    box_->setFrame({onPixel((bounds().width() - width) / 2), onPixel(top), width, height});
    addSubview(box_);
}

void ActionSheet::animateIn()
{
    ButtonPanel::animateIn();
    const Rect final = box_->frame();
    // Starts with its top edge on the screen's bottom edge, fully out of view, and slides to the
    // frame the layout gave it.
    box_->setFrame({final.minX(), bounds().height(), final.width(), final.height()});
    ViewAnimator::shared().animate(0.3, [this, final] { box_->setFrame(final); });
}

void ActionSheet::animateOut()
{
    ButtonPanel::animateOut();
    const Rect shown = box_->frame();
    ViewAnimator::shared().animate(0.2, [this, shown] {
        box_->setFrame({shown.minX(), bounds().height(), shown.width(), shown.height()});
    });
}

// Searches from the last subview, the frontmost, backwards. The pointer is not owning, so it is
// good only while something else holds the sheet; null when none is up.
ActionSheet* ActionSheet::topSheet()
{
    const auto& views = OverlayWindow::shared().subviews();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (auto* sheet = dynamic_cast<ActionSheet*>(it->get())) return sheet;
    return nullptr;
}

} // namespace ui
