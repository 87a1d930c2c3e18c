/*
 * Builds the tablet tile, sends its taps up as router events and shows a granted praise. It shares
 * labels, buttons and fillLabels with the phone row, but takes its cover from urlPath and animates
 * the "+1" by its height instead of its position. The animation changes the count only at its end,
 * so the new number appears later than the praised picture.
 */
#include "dubbing/YCOwnerVoiceiPadCell.h"

#include "core/ReplyValue.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCRouterEvents.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ViewAnimator.h"

namespace {

const ui::Color kDark = ui::Color::rgb(51, 51, 51), kGrey = ui::Color::rgb(130, 130, 130);
// Top and height of the "+1" when folded and unfolded: it grows from height 0 at 262 to a frame
// from 241 to 262, so its lower edge stays in place and it opens upwards.
constexpr double kAddTop = 262, kAddHeight = 21;
// The buttons' pictures fill their 36-point buttons.
constexpr ui::Size kIcon{36, 36};

}  // namespace

YCOwnerVoiceiPadCell::YCOwnerVoiceiPadCell() : ui::CollectionViewCell(kIdentifier)
{
    setFrame({0, 0, kWidth, kHeight});
    ui::View& content = contentView();
    content.setBackgroundColor(ui::Color::whiteColor());
    cnameLabel_ = YCGalleryViews::label(content, {10, 8, 170, 30}, 20, kDark);
    cnameLabel_->setFont(ui::Font::boldSystem(20));
    // Wide enough for a whole date and time.
    creatTimeLabel_ = YCGalleryViews::label(content, {180, 12, 155, 24}, 14, kGrey);
    creatTimeLabel_->setTextAlignment(ui::TextAlignment::Right);
    vocieImageView_ = YCGalleryViews::cover(content, {10, 44, 325, 220}, [this] { playAction(); });
    commentButton_ = button(content, {10, 274, 36, 36}, "commentButton", "yc_filemVoice_comment_iPad", kIcon);
    commentButton_->addTarget([this](ui::Control&) { commentAction(); }, ui::TouchUpInside);
    commentLabel_ = YCGalleryViews::label(content, {50, 280, 60, 24}, 16, kGrey);
    praiseButton_ = button(content, {150, 274, 36, 36}, "praiseButton", "yc_filemVoice_unpraised_iPad", kIcon);
    praiseButton_->addTarget([this](ui::Control&) { praiseiPadAction(); }, ui::TouchUpInside);
    praiselabel_ = YCGalleryViews::label(content, {190, 280, 60, 24}, 16, kGrey);
    addLabel_ = YCGalleryViews::label(content, {150, kAddTop, 36, 0}, 14, ui::Color::rgb(233, 30, 99));
    addLabel_->setText("+1");
    // The label is put away by a height of 0 and not by hiding it, so without clipping its text
    // could still be drawn outside the empty frame.
    addLabel_->setClipsToBounds(true);
    shareButton_ = button(content, {295, 272, 40, 40}, "shareButton", "yc_filemVoice_share_iPad", kIcon);
    shareButton_->addTarget([this](ui::Control&) { shareAction(); }, ui::TouchUpInside);
}

void YCOwnerVoiceiPadCell::raise(const char* name) { routerEvent(name, {{"indexPath", indexPath}}); }

void YCOwnerVoiceiPadCell::playAction() { raise(kRouterEventConfirmHeadEventNameiPadPlay); }

// Raises the same praise event as the phone row, while the other three actions use tablet names; a
// listener for these tiles has to know both kinds.
void YCOwnerVoiceiPadCell::praiseiPadAction() { raise(kRouterEventConfirmHeadEventNamePraise); }

void YCOwnerVoiceiPadCell::commentAction() { raise(kRouterEventConfirmHeadEventNameiPadComment); }

void YCOwnerVoiceiPadCell::shareAction() { raise(kRouterEventConfirmHeadEventNameiPadShare); }

void YCOwnerVoiceiPadCell::setContentWithModel(const YCVoiceModel& model)
{
    fillLabels(model);
    if (!model.urlPath.empty() && model.urlPath != "无")
        ui::ImageCache::shared().setImage(*vocieImageView_, model.urlPath, std::nullopt);
}

void YCOwnerVoiceiPadCell::showPraise()
{
    // Taken before the animation starts, so a label showing "12" turns to "13" when it ends.
    const long long shown = ReplyValue::integerOfText(praiselabel_->text());
    // The closures keep the two labels alive by themselves and do not refer to the tile, which may
    // be gone before the 1.5 seconds are over.
    auto label = addLabel_, count = praiselabel_;
    praiseButton_->setImage(ui::Image::named("yc_filemVoice_praised", kIcon));
    ui::ViewAnimator::shared().animate(
        1.5, [label] { label->setFrame({label->frame().origin.x, kAddTop - kAddHeight, 36, kAddHeight}); },
        [label, count, shown](bool) {
            // Folding back restores the starting frame for the next praise; x is taken from the
            // label, so only the vertical part changes.
            label->setFrame({label->frame().origin.x, kAddTop, 36, 0});
            count->setText(std::to_string(shown + 1));
        });
}
