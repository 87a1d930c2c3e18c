/*
 * Shows a drop-down panel for choosing how often each sentence plays and which practice is the
 * default, and stores both in the app settings. build creates the shade, panel, choosers and
 * hidden lists once; showInView and dismiss then slide the panel in and out, telling the delegate
 * before and after. A picked play count is saved at once, while a picked practice lives only in
 * its label until the done button stores it.
 */
#include "listening/DictationSettingView.h"

#include "core/AppSetting.h"
#include "core/DataSource.h"
#include "core/ScreenHelpers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewAnimator.h"
#include "listening/PopupShade.h"

// The layout for one device class. rowHeight is the height of a row in the drop-down lists, while
// rowPitch is the distance between the two choosers on the panel.
struct DictationSettingView::Geometry {
    ui::Rect frame;
    const char* picture;
    double labelFont, cellFont, rowHeight;
    double captionX, chooserX, chooserWidth, chooserHeight, rowPitch, firstRowY, doneHeight;
};

namespace {
constexpr const char* kFollowRead = "跟读";
constexpr const char* kDictation = "听写";
// A stored count of 0 or less plays each sentence three times.
constexpr std::int64_t kDefaultTimes = 3;

// Fetched anew on each use, so the view keeps no settings object that could go stale.
std::shared_ptr<AppSetting> setting() { return DataSource::sharedDataSource()->appSetting(); }

std::shared_ptr<ui::Label> label(ui::Rect frame, std::string text, double size)
{
    auto made = std::make_shared<ui::Label>(frame, std::move(text));
    made->setFont(ui::Font::system(size));
    made->layer().shadowColor = ui::Color::white(2.0 / 3);
    made->layer().shadowOffset = {0, -1};
    made->layer().shadowOpacity = 1;
    made->layer().shadowRadius = 0;
    return made;
}
}  // namespace

const DictationSettingView::Geometry& DictationSettingView::geometry()
{
    // The values are matched by position, so the order of the fields in Geometry must not change
    // without changing both rows here.
    static const Geometry phone{{0, 39, 320, 175}, "DictationSettingBG.png", 16, 14, 25, 24, 190, 100, 30, 48, 16, 40};
    static const Geometry tablet{{168, 79, 400, 210}, "DictationSettingBG_iPad.png", 20, 18, 30, 30, 240, 120, 36, 58, 24, 48};
    return ScreenHelpers::isTablet() ? tablet : phone;
}

DictationSettingView::DictationSettingView() : ui::View(geometry().frame) {}

std::shared_ptr<DictationSettingView> DictationSettingView::initWithDelegate(
    const std::shared_ptr<DictationSettingViewDelegate>& delegate)
{
    // Building is kept out of the constructor because shared_from_this and weak_from_this work
    // only once a shared_ptr owns the object.
    std::shared_ptr<DictationSettingView> popup(new DictationSettingView());
    popup->build(delegate);
    return popup;
}

void DictationSettingView::build(const std::shared_ptr<DictationSettingViewDelegate>& delegate)
{
    delegate_ = delegate;
    setClipsToBounds(true);
    setBackgroundColor(ui::Color::clear());
    times_ = {"1", "2", "3", "4", "5"};
    defaultMode_ = {kDictation, kFollowRead};
    const Geometry& g = geometry();
    std::weak_ptr<View> weak = weak_from_this();
    // The view holds the shade, so a strong pointer in the tap handler would form a cycle. A tap
    // on the shade skips doneAction, so a newly picked practice is not stored.
    shadowView_ = listening::PopupShade::make(ui::Device::current().screenBounds(), [weak] {
        if (auto self = weak.lock()) static_cast<DictationSettingView&>(*self).dismiss();
    });
    const ui::Size size = g.frame.size;
    // The panel starts one full height above the view, where clipping to bounds hides it until it
    // slides down.
    bgImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, -size.height, size.width, size.height},
                                                   ui::Image::named(g.picture));
    bgImageView_->setUserInteractionEnabled(true);
    addSubview(bgImageView_);

    chooseTimesButton_ = addChooser(0, "每句播放次数", dicTimesLabel_, &DictationSettingView::chooseTimesAction);
    const std::int64_t times = setting()->dicTimes;
    dicTimesLabel_->setText(std::to_string(times > 0 ? times : kDefaultTimes));
    chooseModeButton_ = addChooser(1, "默认练习", modeLabel_, &DictationSettingView::chooseModeAction);
    fillActivity();

    doneButton_ = std::make_shared<ui::Button>(ui::Rect{0, size.height - g.doneHeight, size.width, g.doneHeight});
    doneButton_->setTitle("确定");
    doneButton_->setTitleColor(ui::Color::rgb(0, 122, 255));
    doneButton_->addTarget([this](ui::Control&) { doneAction(); }, ui::TouchUpInside);
    bgImageView_->addSubview(doneButton_);

    // The lists come last because each takes its position from its button's frame and its height
    // from the number of items.
    timesTableView_ = addList(*chooseTimesButton_, static_cast<int>(times_.size()));
    modeTableView_ = addList(*chooseModeButton_, static_cast<int>(defaultMode_.size()));
}

// Adds one caption and button pair and hands the button's value label back through `value`. For
// row 1 on a phone, y is 48 * 1 + 16 = 64 and the caption is 190 - 24 = 166 wide.
std::shared_ptr<ui::Button> DictationSettingView::addChooser(int row, const std::string& caption,
                                                             std::shared_ptr<ui::Label>& value,
                                                             void (DictationSettingView::*action)())
{
    const Geometry& g = geometry();
    const double y = g.rowPitch * row + g.firstRowY;
    bgImageView_->addSubview(label({g.captionX, y, g.chooserX - g.captionX, g.chooserHeight}, caption, g.labelFont));
    auto button = std::make_shared<ui::Button>(ui::Rect{g.chooserX, y, g.chooserWidth, g.chooserHeight});
    button->addTarget([this, action](ui::Control&) { (this->*action)(); }, ui::TouchUpInside);
    value = label({0, 0, g.chooserWidth, g.chooserHeight}, "", g.labelFont);
    value->setTextAlignment(ui::TextAlignment::Center);
    button->addSubview(value);
    bgImageView_->addSubview(button);
    return button;
}

// Places a hidden list directly under its button. On a tablet the five counts start at 24 + 36 =
// 60 and take 5 * 30 = 150, ending exactly at the panel's height of 210. A further row would be
// clipped unless the layout grows.
std::shared_ptr<ui::TableView> DictationSettingView::addList(const ui::Button& under, int rows)
{
    const ui::Rect at = under.frame();
    auto list = std::make_shared<ui::TableView>(
        ui::Rect{at.origin.x, at.origin.y + at.size.height, at.size.width, geometry().rowHeight * rows});
    list->scrollEnabled = false;
    list->layer().borderWidth = 2;
    list->layer().cornerRadius = 5;
    list->setClipsToBounds(true);
    list->setHidden(true);
    const auto self = std::static_pointer_cast<DictationSettingView>(shared_from_this());
    list->setDataSource(self);
    list->setDelegate(self);
    bgImageView_->addSubview(list);
    return list;
}

// A stored 0 means follow-read and any other value dictation, the reverse of the indices in
// ActivitySegment.
void DictationSettingView::fillActivity() { modeLabel_->setText(setting()->defReadOrLis == 0 ? kFollowRead : kDictation); }

// Resets everything to the hidden starting state before animating, so the same object can be shown
// again. The shade is added before the view so that the panel lies above it.
void DictationSettingView::showInView(ui::View& host)
{
    if (auto delegate = this->delegate()) delegate->willShowDictationSettingView(*this);
    timesTableView_->setHidden(true);
    modeTableView_->setHidden(true);
    const ui::Size size = frame().size;
    shadowView_->setFrame(host.bounds());
    shadowView_->setAlpha(0);
    bgImageView_->setFrame({0, -size.height, size.width, size.height});
    bgImageView_->setAlpha(0);
    host.addSubview(shadowView_);
    host.addSubview(shared_from_this());
    // Stays disabled until didShow, so the panel cannot be confirmed while it is still sliding in.
    doneButton_->setEnabled(false);
    std::weak_ptr<View> weak = weak_from_this();
    ui::ViewAnimator::shared().animate(
        kAnimationDuration,
        [this, size] {
            shadowView_->setAlpha(listening::PopupShade::kShownAlpha);
            bgImageView_->setFrame({0, 0, size.width, size.height});
            bgImageView_->setAlpha(1);
        },
        [weak](bool finished) {
            // The view may be gone when the animation ends, hence the weak pointer; an animation
            // that did not finish does not lead to didShow.
            if (auto self = weak.lock(); self && finished) static_cast<DictationSettingView&>(*self).didShow();
        });
}

void DictationSettingView::didShow()
{
    if (auto delegate = this->delegate()) delegate->didShowDictationSettingView(*this);
    // Reads the stored practice again, which discards a choice left in the label when the panel
    // was last closed without the done button.
    fillActivity();
    doneButton_->setEnabled(true);
}

void DictationSettingView::chooseTimesAction() { toggle(*timesTableView_); }

void DictationSettingView::chooseModeAction() { toggle(*modeTableView_); }

void DictationSettingView::toggle(ui::TableView& list)
{
    list.setHidden(!list.isHidden());
    // The two lists overlap on the panel, so the one just opened must be raised above the other.
    if (!list.isHidden()) bgImageView_->bringSubviewToFront(&list);
}

const std::vector<std::string>& DictationSettingView::itemsOf(const ui::TableView& table) const
{
    // Any table other than the times list is treated as the practice list; a third list would need
    // its own case here.
    return &table == timesTableView_.get() ? times_ : defaultMode_;
}

int DictationSettingView::numberOfRows(ui::TableView& table, int) { return static_cast<int>(itemsOf(table).size()); }

std::optional<double> DictationSettingView::heightForRow(ui::TableView&, ui::IndexPath) { return geometry().rowHeight; }

std::shared_ptr<ui::TableViewCell> DictationSettingView::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    // The label is built only for a new cell. A reused cell already has it, so it is found by its
    // tag and only its text changes.
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        auto text = std::make_shared<ui::Label>(ui::Rect{0, 0, table.frame().size.width, geometry().rowHeight});
        text->setTag(kCellLabelTag);
        text->setFont(ui::Font::boldSystem(geometry().cellFont));
        text->setTextColor(ui::Color::black());
        text->setTextAlignment(ui::TextAlignment::Center);
        cell->contentView().addSubview(text);
    }
    static_cast<ui::Label*>(cell->contentView().viewWithTag(kCellLabelTag))->setText(itemsOf(table).at(path.row));
    return cell;
}

void DictationSettingView::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    const std::string& picked = itemsOf(table).at(path.row);
    if (&table == timesTableView_.get()) {
        // The counts begin at 1, so the row index is one less: row 2 shows "3" and stores 3.
        // Changing the items in times_ would break this link.
        setting()->dicTimes = path.row + 1;
        DataSource::sharedDataSource()->saveAppInfos();
        dicTimesLabel_->setText(picked);
    } else {
        modeLabel_->setText(picked);
    }
    table.setHidden(true);
    table.deselectRow(path, true);
}

void DictationSettingView::doneAction()
{
    if (!doneButton_->isEnabled()) return;
    // The delegate's done and will-dismiss calls run before the practice is written, so during
    // them the setting still holds the previous value.
    if (auto delegate = this->delegate()) delegate->DictationSettingViewDonePressed(*this);
    dismiss();
    // The label's text is the only record of the picked practice, so it must stay identical to the
    // list items.
    setting()->defReadOrLis = modeLabel_->text() == kFollowRead ? 0 : 1;
    DataSource::sharedDataSource()->saveAppInfos();
}

// Mirrors showInView by sliding the panel back above the view and fading the shade. Both stay in
// the host until the animation has finished.
void DictationSettingView::dismiss()
{
    if (auto delegate = this->delegate()) delegate->willDismissDictationSettingView(*this);
    const ui::Size size = frame().size;
    std::weak_ptr<View> weak = weak_from_this();
    ui::ViewAnimator::shared().animate(
        kAnimationDuration,
        [this, size] {
            shadowView_->setAlpha(0);
            bgImageView_->setFrame({0, -size.height, size.width, size.height});
            bgImageView_->setAlpha(0);
        },
        [weak](bool finished) {
            if (auto self = weak.lock(); self && finished) static_cast<DictationSettingView&>(*self).didDismiss();
        });
}

void DictationSettingView::didDismiss()
{
    if (auto delegate = this->delegate()) delegate->didDismissDictationSettingView(*this);
    // The shade is a sibling of this view in the host, so it has to be removed separately. The
    // completion's `self` keeps the object alive while it leaves its parent.
    shadowView_->removeFromSuperview();
    removeFromSuperview();
}
