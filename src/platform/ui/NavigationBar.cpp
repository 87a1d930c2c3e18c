/*
 * Keeps a navigation stack's bar in step with the items its source supplies. layoutSubviews() asks
 * the source, fills buttons, title and hairline from the answer, and records which item or back
 * action a tap will run. A change of the top item just marks the bar for layout, so it takes the
 * same path. A title transition is three calls in order, and its first forces a layout to learn
 * where the new title comes to rest.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/Device.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TitleLines.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kMargin = 8;
constexpr double kTitlePadding = 12;
constexpr double kTitleMargin = 10; // above and below a title of two lines, together

// A phone's bar buttons are all one width; a tablet's grow to their titles (a back title of a book's name
// whole), from a minimum up to a third of the bar.
double buttonWidth(const std::string& title, double chevronRoom, double barWidth)
{
    if (!Device::current().isTablet()) return 70;
    const double text = TextMetrics().lineSize(title, KitTypeSizes::barButton()).width;
    // On a bar 768 wide the limit is 256: text of 100 with 16 for the chevron makes 128 and is
    // raised to 150, text of 300 makes 328 and is cut to 256. The inner max matters on bars under
    // 450, where a third would fall below the minimum and std::clamp would be undefined.
    return std::clamp(text + chevronRoom + kTitlePadding, 150.0, std::max(150.0, barWidth / 3));
}
} // namespace

NavigationBar::NavigationBar(Rect frame)
    : View(frame), title_(make<Label>()), left_(make<Button>()), right_(make<Button>()), hairline_(make<View>())
{
    setBackgroundColor(Color::rgb(247, 247, 247));
    hairline_->setBackgroundColor(Color::rgb(178, 178, 178));
    hairline_->setUserInteractionEnabled(false);
    addSubview(hairline_);
    setAutoresizingMask(FlexibleWidth);
    title_->setFont(KitTypeSizes::navigationTitle());
    title_->setTextAlignment(TextAlignment::Center);
    title_->setName("navigationTitle");
    addSubview(title_);
    for (auto* button : {left_.get(), right_.get()}) {
        button->setTitleColor(Color::rgb(0, 122, 255));
        button->setTitleColor(Color::rgb(0, 122, 255, 0.3), Disabled);
        button->titleLabel().setFont(KitTypeSizes::barButton());
        addSubview(button->shared_from_this());
    }
    left_->setName("navigationLeftButton");
    right_->setName("navigationRightButton");
    // The item is looked up at the tap, so this one handler serves whichever item the last layout
    // placed; the back action runs when there is none and the back button shows.
    left_->addTarget([this](Control&) {
        if (auto item = leftItem_.lock()) item->trigger();
        else if (showsBack_ && back_) back_();
    }, TouchUpInside);
    right_->addTarget([this](Control&) {
        if (auto item = rightItem_.lock()) item->trigger();
    }, TouchUpInside);
}

void NavigationBar::setSource(std::function<Items()> items, std::function<void()> back)
{
    items_ = std::move(items);
    back_ = std::move(back);
    setNeedsLayout();
}

// Without an item the button keeps its old title and image but is hidden. Its width is still
// returned, so the title's room on a phone is the same with or without buttons.
double NavigationBar::place(Button& button, const BarButtonItem* item, bool onLeft, double chevronRoom)
{
    const double width = buttonWidth(item ? item->title() : "", chevronRoom, bounds().width());
    const double x = onLeft ? kMargin : bounds().width() - kMargin - width;
    button.setFrame({x, 0, width, bounds().height()});
    button.setHidden(item == nullptr);
    if (!item) return width;
    button.setTitle(item->title());
    button.setImage(item->image());
    button.setEnabled(item->isEnabled());
    return width;
}

void NavigationBar::layoutSubviews()
{
    const Items items = items_ ? items_() : Items{};
    NavigationItem* top = items.top;
    // Set at each layout because the top may be another item by now. The weak pointer lets an item
    // outlive the bar.
    if (top) top->setChangeHandler([bar = std::weak_ptr<View>(shared_from_this())] {
        if (auto b = bar.lock()) b->setNeedsLayout();
    });
    leftItem_ = top ? top->leftBarButtonItem() : nullptr;
    rightItem_ = top ? top->rightBarButtonItem() : nullptr;
    // The pointer from lock() lives until the call returns, long enough for place() to read the
    // item.
    const double rightWidth = place(*right_, rightItem_.lock().get(), false, 0);
    double leftWidth = 0;
    // A left item of its own takes the back button's place, and the root has no previous item to
    // go back to.
    showsBack_ = top && !top->leftBarButtonItem() && !top->hidesBackButton() && items.previous;
    if (showsBack_) {
        const NavigationItem& previous = *items.previous;
        std::string back = previous.backTitle().value_or(previous.title());
        // A throwaway item carries the title through place(). Its action is empty since leftItem_
        // is empty here and the tap goes to back_. A back title set to an empty string also gets
        // the default.
        const BarButtonItem backItem = *BarButtonItem::withTitle(back.empty() ? kDefaultBackTitle : back, {});
        leftWidth = place(*left_, &backItem, true, kBackChevronRoom);
    } else {
        leftWidth = place(*left_, leftItem_.lock().get(), true, 0);
    }
    // The back button's title stands right of its chevron; other left buttons are centred.
    left_->titleLabel().setTextAlignment(showsBack_ ? TextAlignment::Left : TextAlignment::Center);
    left_->titleEdgeInsets = showsBack_ ? EdgeInsets{0, kBackChevronRoom, 0, 0} : EdgeInsets{};
    // One device pixel: half a point at scale 2.
    const double hair = 1 / Device::current().scale();
    hairline_->setFrame({0, bounds().height() - hair, bounds().width(), hair});
    // The wider button's room is taken from both sides: on a phone 320 wide, 16 + 70 = 86 each,
    // leaving 148 for the title.
    const double side = kMargin * 2 + std::max(leftWidth, rightWidth); // the title stays centred on the bar
    const Rect middle{side, 0, std::max(0.0, bounds().width() - 2 * side), bounds().height()};
    if (titleView_ && (!top || titleView_ != top->titleView())) titleView_->removeFromSuperview();
    titleView_ = top ? top->titleView() : nullptr;
    if (titleView_) {
        if (titleView_->superview() != this) addSubview(titleView_);
        titleView_->setCenter(middle.center());
    }
    title_->setFrame(middle);
    // A title too long for the bar (a book's whole name) takes two lines, as small as the bar's height less a
    // margin needs, before its end is cut.
    const Font font = top && top->titleFont() ? *top->titleFont() : KitTypeSizes::navigationTitle();
    const double lineHeight = FontMetrics::shared().lineHeight(font), room = bounds().height() - kTitleMargin;
    const double floor = lineHeight > 0 ? std::clamp(room / (2 * lineHeight), 0.5, 1.0) : 1.0;
    TitleLines::apply(*title_, top ? top->title() : "", font, middle.width(), floor);
    title_->setHidden(titleView_ != nullptr);
}

void NavigationBar::beginTitleTransition(bool forward)
{
    // A transition cut short by this one must not leave its old label behind.
    endTitleTransition();
    if (!title_->text().empty() && !title_->isHidden()) {
        // Copied before the layout below, which overwrites title_ with the new item's text and
        // fit.
        leavingTitle_ = make<Label>(title_->frame(), title_->text());
        leavingTitle_->setFont(title_->font());
        leavingTitle_->setNumberOfLines(title_->numberOfLines());
        leavingTitle_->setAdjustsFontSizeToFitWidth(title_->adjustsFontSizeToFitWidth());
        leavingTitle_->setMinimumScaleFactor(title_->minimumScaleFactor());
        leavingTitle_->setTextColor(title_->textColor());
        leavingTitle_->setTextAlignment(TextAlignment::Center);
        insertSubviewBelow(leavingTitle_, title_.get());
    }
    setNeedsLayout();
    layoutIfNeeded(); // the new title where it comes to rest
    const double shift = title_->frame().width() / 2;
    // With a title 148 wide a push stores -74: the old title will move 74 left, and the new one
    // starts 74 right of its rest.
    leavingShift_ = forward ? -shift : shift;
    const Rect rest = title_->frame();
    title_->setFrame(rest.offsetBy(-leavingShift_, 0));
    title_->setAlpha(0);
}

void NavigationBar::moveTitles()
{
    // Laying out again undoes the starting offset and fits the title to the bar's frame as it is
    // now.
    setNeedsLayout();
    layoutIfNeeded();
    title_->setAlpha(1);
    if (!leavingTitle_) return;
    leavingTitle_->setFrame(leavingTitle_->frame().offsetBy(leavingShift_, 0));
    leavingTitle_->setAlpha(0);
}

void NavigationBar::endTitleTransition()
{
    if (leavingTitle_) leavingTitle_->removeFromSuperview();
    leavingTitle_.reset();
    title_->setAlpha(1);
}

std::string NavigationBar::describe() const { return "NavigationBar \"" + title_->text() + "\""; }

} // namespace ui
