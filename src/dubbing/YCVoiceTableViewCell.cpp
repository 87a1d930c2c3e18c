/*
 * Builds a list row at fixed coordinates for a width of 320 points and turns its taps into routed
 * events. The subviews are made once in the constructor; later changes go through
 * setContentWithModel, which hands the views to YCWorkRow. Set indexPath and cellType before that
 * call, because both are passed on with the model, and the tap events carry the same indexPath.
 */
#include "dubbing/YCVoiceTableViewCell.h"

#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCRouterEvents.h"
#include "dubbing/YCWorkRow.h"

namespace {

const ui::Color kDark = ui::Color::rgb(51, 51, 51), kGrey = ui::Color::rgb(130, 130, 130);

}  // namespace

YCVoiceTableViewCell::YCVoiceTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    setFrame({0, 0, 320, kHeight});
    ui::View& content = contentView();
    content.setBackgroundColor(ui::Color::whiteColor());
    cnameLabel_ = YCGalleryViews::label(content, {12, 8, 296, 24}, 17, kDark);
    cnameLabel_->setFont(ui::Font::boldSystem(17));
    vocieImageView_ = YCGalleryViews::cover(content, {12, 38, 296, 200}, [this] { playAction(); });
    // Added after the cover so that it is drawn on top of it, 4 points in from the cover's corner:
    // 12 + 4 = 16 and 38 + 4 = 42.
    typeImageView_ = std::make_shared<ui::ImageView>(ui::Rect{16, 42, 40, 40});
    typeImageView_->setName("medal");
    content.addSubview(typeImageView_);
    realNameLabel_ = YCGalleryViews::label(content, {12, 246, 150, 22}, 15, kDark);
    classNameLabel_ = YCGalleryViews::label(content, {166, 246, 142, 22}, 13, kGrey);
    classNameLabel_->setTextAlignment(ui::TextAlignment::Right);
    creatTimeLabel_ = YCGalleryViews::label(content, {12, 272, 296, 20}, 12, kGrey);
    commentButton_ = std::make_shared<ui::Button>(ui::Rect{12, 300, 28, 30});
    commentButton_->setName("commentButton");
    commentButton_->setImage(ui::Image::named("yc_filemVoice_comment"));
    commentButton_->addTarget([this](ui::Control&) { commentAction(); }, ui::TouchUpInside);
    content.addSubview(commentButton_);
    commentLabel_ = YCGalleryViews::label(content, {42, 305, 50, 20}, 13, kGrey);
    praiseView_ = std::make_shared<YCPraiseView>(ui::Rect{110, 300, 80, 30});
    content.addSubview(praiseView_);
    shareButton_ = std::make_shared<ui::Button>(ui::Rect{268, 298, 40, 34});
    shareButton_->setName("shareButton");
    shareButton_->setImage(ui::Image::named("yc_filemVoice_share"));
    shareButton_->addTarget([this](ui::Control&) { shareAction(); }, ui::TouchUpInside);
    content.addSubview(shareButton_);
}

// indexPath is read at the moment of the tap, so a cell reused for another row reports the row it
// was last given.
void YCVoiceTableViewCell::raise(const char* name) { routerEvent(name, {{"indexPath", indexPath}}); }

void YCVoiceTableViewCell::playAction() { raise(kRouterEventConfirmHeadEventNamePlay); }

void YCVoiceTableViewCell::commentAction() { raise(kRouterEventConfirmHeadEventNameComment); }

void YCVoiceTableViewCell::shareAction() { raise(kRouterEventConfirmHeadEventNameShare); }

void YCVoiceTableViewCell::setContentWithModel(const YCVoiceModel& model)
{
    // The order must follow YCWorkRow::Views. The first five are all labels, so two of them
    // swapped would still compile and show their texts in each other's place.
    YCWorkRow::fill({commentLabel_.get(), creatTimeLabel_.get(), realNameLabel_.get(), cnameLabel_.get(),
                     classNameLabel_.get(), praiseView_.get(), vocieImageView_.get(), typeImageView_.get()},
                    model, indexPath, cellType);
}
