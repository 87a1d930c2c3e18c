/*
 * Lays out a card of fixed size and turns taps on cover, comment and share into router events that
 * carry the card's indexPath. The texts and pictures are written by YCWorkRow::fill, which
 * receives the parts as raw pointers. Whoever supplies the card sets indexPath and cellTypeiPad
 * before setContentWithModel, since the fill takes both.
 */
#include "dubbing/YCMostViewiPadCell.h"

#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCRouterEvents.h"
#include "dubbing/YCWorkRow.h"

namespace {

const ui::Color kDark = ui::Color::rgb(51, 51, 51), kGrey = ui::Color::rgb(130, 130, 130);

std::shared_ptr<ui::Button> iconButton(ui::View& parent, ui::Rect frame, const char* name, const char* picture)
{
    auto button = std::make_shared<ui::Button>(frame);
    button->setName(name);
    button->setImage(ui::Image::named(picture));
    parent.addSubview(button);
    return button;
}

}  // namespace

YCMostViewiPadCell::YCMostViewiPadCell() : ui::CollectionViewCell(kIdentifier)
{
    setFrame({0, 0, kWidth, kHeight});
    ui::View& content = contentView();
    content.setBackgroundColor(ui::Color::whiteColor());
    moveImageView_ = YCGalleryViews::cover(content, {8, 8, kWidth - 16, 200},
                                           [this] { raise(kRouterEventConfirmHeadEventNameiPadPlay); });
    // Added after the cover so that it is drawn over it, 6 points in from the cover's top left
    // corner.
    hotImageView_ = std::make_shared<ui::ImageView>(ui::Rect{14, 14, 48, 48});
    hotImageView_->setName("medal");
    content.addSubview(hotImageView_);
    filmNameLabel_ = YCGalleryViews::label(content, {10, 214, kWidth - 20, 24}, 18, kDark);
    filmNameLabel_->setFont(ui::Font::boldSystem(18));
    stuNameLabel_ = YCGalleryViews::label(content, {10, 242, 160, 22}, 16, kDark);
    // Starts 2 points after the dubber's name ends at 170 and stops at 335, which leaves the
    // 10-point margin on the right.
    gradeAndClassLabel_ = YCGalleryViews::label(content, {172, 242, kWidth - 182, 22}, 14, kGrey);
    gradeAndClassLabel_->setTextAlignment(ui::TextAlignment::Right);
    timeLabel_ = YCGalleryViews::label(content, {10, 266, kWidth - 20, 18}, 13, kGrey);
    commentButton_ = iconButton(content, {10, 286, 28, 30}, "commentButton", "yc_filemVoice_comment");
    commentButton_->addTarget([this](ui::Control&) { raise(kRouterEventConfirmHeadEventNameiPadComment); },
                              ui::TouchUpInside);
    commentNumberLabel_ = YCGalleryViews::label(content, {40, 291, 50, 20}, 14, kGrey);
    praiseiPadView_ = std::make_shared<YCPraiseView>(ui::Rect{120, 286, 80, 30});
    content.addSubview(praiseiPadView_);
    shareButton_ = iconButton(content, {kWidth - 50, 284, 40, 34}, "shareButton", "yc_filemVoice_share");
    shareButton_->addTarget([this](ui::Control&) { raise(kRouterEventConfirmHeadEventNameiPadShare); },
                            ui::TouchUpInside);
}

// The path is read at the moment of the tap, so a reused card reports the row it shows now.
void YCMostViewiPadCell::raise(const char* name) { routerEvent(name, {{"indexPath", indexPath}}); }

void YCMostViewiPadCell::setContentWithModel(const YCVoiceModel& model)
{
    praiseiPadView_->praiseBtn().setImage(ui::Image::named("yc_filemVoice_unpraised"));
    // The parts are matched by position and the first five are all labels, so two of them swapped
    // would still compile and put text in the wrong place.
    YCWorkRow::fill({commentNumberLabel_.get(), timeLabel_.get(), stuNameLabel_.get(), filmNameLabel_.get(),
                     gradeAndClassLabel_.get(), praiseiPadView_.get(), moveImageView_.get(), hotImageView_.get()},
                    model, indexPath, cellTypeiPad);
}
