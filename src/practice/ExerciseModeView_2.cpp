/*
 * Builds the picker's shade and panel, slides the panel open and shut, and passes a tapped row's
 * mode to the delegate. setModeType() must run before show() or hide(), because initView() creates
 * the views they animate. show() grows the panel to its open frame and marks the row of the stored
 * readMode. A tap goes through didSelectedMode(), which waits, tells the delegate and calls
 * hide(); hide() announces the dismissal, collapses the panel and removes the view.
 */
#include "practice/ExerciseModeView_2.h"

#include "core/AppSetting.h"
#include "core/DataSource.h"
#include "core/ScreenHelpers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewAnimator.h"
#include "listening/PopupShade.h"

// The panel opens at the lower right, above the bar of controls, and collapses towards it.
struct ExerciseModeView_2::Geometry {
    ui::Size panel;
    double rowHeight, fontSize, markX, bottomMargin, rightMargin;
};

namespace {
constexpr double kMarkSize = 12;
}

const ExerciseModeView_2::Geometry& ExerciseModeView_2::geometry()
{
    static const Geometry phone{{108, 208}, 34, 14, 85, 60, 8};
    static const Geometry tablet{{216, 296}, 48, 26, 160, 90, 16};
    return ScreenHelpers::isTablet() ? tablet : phone;
}

const std::vector<ExerciseModeView_2::Row>& ExerciseModeView_2::rows()
{
    static const std::vector<Row> list{{"智能模式", 1}, {"听说分离", -1}, {"单句模式", 0},
                                       {"快速模式", 2}, {"背诵模式", 3}, {"通读模式", 7}};
    return list;
}

std::shared_ptr<ExerciseModeView_2> ExerciseModeView_2::sharedInstance()
{
    static const std::shared_ptr<ExerciseModeView_2> instance(new ExerciseModeView_2());
    return instance;
}

ExerciseModeView_2::ExerciseModeView_2() : ui::View(ui::Device::current().screenBounds()) {}

void ExerciseModeView_2::setModeType(std::int64_t modeType)
{
    modeType_ = modeType;
    initView();
}

namespace {
// Measures from the lower right corner. On a 320 by 568 screen the phone panel gets x 320 - 108 -
// 8 = 204 and y 568 - 60 - 208 = 300.
ui::Rect openFrame(ui::Size screen, ui::Size panel, double bottomMargin, double rightMargin)
{
    return {screen.width - panel.width - rightMargin, screen.height - bottomMargin - panel.height, panel.width,
            panel.height};
}

// Keeps the bottom edge and drops the height to 0, so the example above goes from y 300 to y 508.
// Collapsing a collapsed frame changes nothing.
ui::Rect collapsed(ui::Rect open) { return {open.origin.x, open.origin.y + open.size.height, open.size.width, 0}; }
}  // namespace

void ExerciseModeView_2::initView()
{
    while (!subviews().empty()) {
        // Holding the view here keeps it alive until its own removal has returned.
        const std::shared_ptr<View> last = subviews().back();
        last->removeFromSuperview();
    }
    // The old mark went with the old panel, so the next show() has to make a new one.
    selectedView_.reset();
    const ui::Rect screen = ui::Device::current().screenBounds();
    setFrame(screen);
    std::weak_ptr<View> weak = weak_from_this();
    shadowView_ = listening::PopupShade::make(screen, [weak] {
        if (auto self = weak.lock()) static_cast<ExerciseModeView_2&>(*self).hide();
    });
    const Geometry& g = geometry();
    // Starts collapsed, which gives show() a closed frame to animate from.
    bgImageView_ = std::make_shared<ui::ImageView>(collapsed(openFrame(screen.size, g.panel, g.bottomMargin, g.rightMargin)),
                                                   ui::Image::named("moshiqiehuan_tk.png"));
    bgImageView_->setUserInteractionEnabled(true);
    // The rows keep their full frames while the panel has no height; clipping is what hides them.
    bgImageView_->setClipsToBounds(true);
    addRows();
    addSubview(shadowView_);
    addSubview(bgImageView_);
}

void ExerciseModeView_2::addRows()
{
    const Geometry& g = geometry();
    rowButtons_.clear();
    // Splits the height left over by the rows evenly: on a phone (208 - 6 * 34) / 2 = 2, on a
    // tablet (296 - 6 * 48) / 2 = 4.
    const double top = (g.panel.height - g.rowHeight * static_cast<double>(rows().size())) / 2;
    double y = top;
    for (const Row& row : rows()) {
        auto button = std::make_shared<ui::Button>(ui::Rect{0, y, g.panel.width, g.rowHeight});
        button->setTitle(row.title);
        button->setTitleColor(ui::Color::black());
        button->titleLabel().setFont(ui::Font::system(g.fontSize));
        // Mode -1 becomes tag 207 and mode 7 becomes 215. rowOfMode() and didSelectedMode() rely
        // on the same offset.
        button->setTag(row.mode + kTagOffset);
        button->addTarget([this](ui::Control& sender) { didSelectedMode(sender); }, ui::TouchUpInside);
        bgImageView_->addSubview(button);
        rowButtons_.push_back(button);
        y += g.rowHeight;
    }
}

ui::Button* ExerciseModeView_2::rowOfMode(int mode) const
{
    for (const auto& button : rowButtons_)
        if (button->tag() == mode + kTagOffset) return button.get();
    return nullptr;
}

void ExerciseModeView_2::show()
{
    const Geometry& g = geometry();
    const ui::Rect open = openFrame(frame().size, g.panel, g.bottomMargin, g.rightMargin);
    // A row tap turns the panel's touches off, so each opening turns them on again.
    bgImageView_->setUserInteractionEnabled(true);
    ui::ViewAnimator::shared().animate(kAnimationDuration, [this, open] {
        shadowView_->setAlpha(listening::PopupShade::kShownAlpha);
        bgImageView_->setFrame(open);
    });
    initSelectedItem();
}

void ExerciseModeView_2::initSelectedItem()
{
    if (!selectedView_) {
        selectedView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, kMarkSize, kMarkSize},
                                                        ui::Image::named("selected.png"));
        selectedView_->setName("selected");
    }
    // The mark follows the stored setting, not modeType_. A mode without a row leaves the mark
    // where it was.
    const auto mode = DataSource::sharedDataSource()->appSetting()->readMode;
    if (const ui::Button* row = rowOfMode(static_cast<int>(mode))) placeMark(*row);
    bgImageView_->addSubview(selectedView_);
}

void ExerciseModeView_2::placeMark(const ui::View& row)
{
    // Centres the mark in the row: a phone row at y 36 puts it at 36 + (34 - 12) / 2 = 47.
    const ui::Rect at = row.frame();
    selectedView_->setFrame(
        {geometry().markX, at.origin.y + (at.size.height - kMarkSize) / 2, kMarkSize, kMarkSize});
}

void ExerciseModeView_2::didSelectedMode(ui::Control& row)
{
    if (selectedView_) placeMark(row);
    // One answer per opening: further taps wait for the next showing.
    bgImageView_->setUserInteractionEnabled(false);
    const int mode = row.tag() - kTagOffset;
    std::weak_ptr<View> weak = weak_from_this();
    listening::PopupShade::later(kAnimationDuration, [weak, mode] {
        auto self = std::static_pointer_cast<ExerciseModeView_2>(weak.lock());
        if (!self) return;
        // The delegate is looked up when the delay ends, and it hears the mode before hide() sends
        // viewWillDismiss().
        if (auto delegate = self->delegate()) delegate->didSelectedMode(mode);
        self->hide();
    });
}

void ExerciseModeView_2::hide()
{
    if (auto delegate = this->delegate()) delegate->viewWillDismiss();
    const ui::Rect closed = collapsed(bgImageView_->frame());
    std::weak_ptr<View> weak = weak_from_this();
    ui::ViewAnimator::shared().animate(
        kAnimationDuration,
        [this, closed] {
            shadowView_->setAlpha(0);
            bgImageView_->setFrame(closed);
        },
        [weak](bool finished) {
            // An animation that did not finish leaves the view in its superview.
            if (auto self = weak.lock(); self && finished) self->removeFromSuperview();
        });
}
