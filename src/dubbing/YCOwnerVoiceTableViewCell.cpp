/*
 * Builds the phone row, sends its taps up as router events and shows a granted praise. Each tap
 * runs through its action method to raise, which attaches the row's indexPath. A tap on the praise
 * button changes nothing on the row itself; picture and count change only when showPraise is
 * called.
 */
#include "dubbing/YCOwnerVoiceTableViewCell.h"

#include "core/ReplyValue.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCRouterEvents.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ViewAnimator.h"

namespace {

const ui::Color kDark = ui::Color::rgb(51, 51, 51), kGrey = ui::Color::rgb(130, 130, 130);
// These are centres, not origins: the "+1" is 14 high, so it comes to rest between 223 and 237,
// reaching just over the top of the praise button at 236.
const ui::Point kAddFrom{191, 205}, kAddTo{191, 230};

}  // namespace

YCOwnerVoiceTableViewCell::YCOwnerVoiceTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    setFrame({0, 0, 320, kHeight});
    ui::View& content = contentView();
    content.setBackgroundColor(ui::Color::whiteColor());
    cnameLabel_ = YCGalleryViews::label(content, {12, 8, 200, 24}, 17, kDark);
    cnameLabel_->setFont(ui::Font::boldSystem(17));
    creatTimeLabel_ = YCGalleryViews::label(content, {212, 10, 96, 20}, 12, kGrey);
    creatTimeLabel_->setTextAlignment(ui::TextAlignment::Right);
    vocieImageView_ = YCGalleryViews::cover(content, {12, 38, 296, 190}, [this] { playAction(); });
    commentButton_ = button(content, {12, 236, 28, 30}, "commentButton", "yc_filemVoice_comment");
    commentButton_->addTarget([this](ui::Control&) { commentAction(); }, ui::TouchUpInside);
    commentLabel_ = YCGalleryViews::label(content, {42, 241, 50, 20}, 13, kGrey);
    praiseButton_ = button(content, {150, 236, 28, 30}, "praiseButton", "yc_filemVoice_unpraised");
    praiseButton_->addTarget([this](ui::Control&) { praiseAction(); }, ui::TouchUpInside);
    praiselabel_ = YCGalleryViews::label(content, {180, 241, 50, 20}, 13, kGrey);
    // Only the size in this frame matters, since setCenter places the label below. It is added
    // after the cover so that it is drawn over it.
    addLabel_ = YCGalleryViews::label(content, {0, 0, 24, 14}, 12, ui::Color::rgb(233, 30, 99));
    addLabel_->setText("+1");
    addLabel_->setFont(ui::Font::boldSystem(12));
    addLabel_->setCenter(kAddFrom);
    addLabel_->setHidden(true);
    shareButton_ = button(content, {268, 234, 40, 34}, "shareButton", "yc_filemVoice_share");
    shareButton_->addTarget([this](ui::Control&) { shareAction(); }, ui::TouchUpInside);
}

// indexPath must be set by whoever supplies the row, because setContentWithModel does not touch
// it.
void YCOwnerVoiceTableViewCell::raise(const char* name) { routerEvent(name, {{"indexPath", indexPath}}); }

void YCOwnerVoiceTableViewCell::playAction() { raise(kRouterEventConfirmHeadEventNamePlay); }

void YCOwnerVoiceTableViewCell::praiseAction() { raise(kRouterEventConfirmHeadEventNamePraise); }

void YCOwnerVoiceTableViewCell::commentAction() { raise(kRouterEventConfirmHeadEventNameComment); }

void YCOwnerVoiceTableViewCell::shareAction() { raise(kRouterEventConfirmHeadEventNameShare); }

void YCOwnerVoiceTableViewCell::setContentWithModel(const YCVoiceModel& model)
{
    fillLabels(model);
    // The text "无" counts as no address, like an empty one. The placeholder also replaces the
    // cover a reused row showed before.
    if (model.imageUrl.empty() || model.imageUrl == "无")
        vocieImageView_->setImage(ui::Image::named("filewhite.png"));
    else
        ui::ImageCache::shared().setImage(*vocieImageView_, YCGalleryViews::bigCover(model.imageUrl), std::nullopt);
}

void YCOwnerVoiceTableViewCell::showPraise()
{
    // The count is read back from the label, so "0" becomes "1"; the work's model is not changed
    // here.
    const long long shown = ReplyValue::integerOfText(praiselabel_->text());
    // The previous run left the label at its end point, so it has to be put back before each drop.
    addLabel_->setCenter(kAddFrom);
    addLabel_->setHidden(false);
    // The closures hold their own share of the label, which keeps it alive if the row goes away
    // during the animation.
    auto label = addLabel_;
    ui::ViewAnimator::shared().animate(
        1.0, [label] { label->setCenter(kAddTo); },
        [label](bool) { label->setHidden(true); });
    // These two lines stand outside the closures, so picture and count change at once while the
    // "+1" is still moving.
    praiseButton_->setImage(ui::Image::named("yc_filemVoice_praised"));
    praiselabel_->setText(std::to_string(shown + 1));
}
