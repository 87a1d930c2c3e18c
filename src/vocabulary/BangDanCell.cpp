/*
 * Builds one leaderboard row in code, with separate measures for tablet and phone, and leaves the
 * filling to the table's owner. The constructor makes all the views once; afterwards a reused row
 * changes only through the accessors, setIsNo1 and setBarRatio.
 */
#include "vocabulary/BangDanCell.h"

#include "core/ScreenHelpers.h"
#include "vocabulary/VocabularyViews.h"

double BangDanCell::fullBarWidth() { return VocabularyViews::size(680, 276); }

double BangDanCell::rowHeight() { return VocabularyViews::size(88, 44); }

BangDanCell::BangDanCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    const bool tablet = ScreenHelpers::isTablet();
    const double h = rowHeight();
    // The square rank cell and the full bar together make the row's width: 88 + 680 = 768 on a
    // tablet, 44 + 276 = 320 on a phone.
    setFrame({0, 0, h + fullBarWidth(), h});
    if (tablet) setBackgroundColor(ui::Color::rgb(234, 234, 234));
    percentBg_ = std::make_shared<ui::View>(ui::Rect{h, 0, fullBarWidth(), h});
    percentBg_->setBackgroundColor(ui::Color::rgb(112, 177, 244));
    order_ = VocabularyViews::label({0, 0, h, h}, "order", tablet ? 22 : 18, ui::Color::whiteColor());
    order_->setFont(ui::Font::boldSystem(tablet ? 22 : 18));
    order_->setBackgroundColor(ui::Color::rgb(60, 108, 155));
    crown_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, h, h}, ui::Image::named("guanjun@2x.png"));
    crown_->setContentMode(ui::ContentMode::Center);
    crown_->setHidden(true);
    // The picture is centred in the row's height: 10 + 68 + 10 = 88 on a tablet, 5 + 34 + 5 = 44
    // on a phone.
    headView_ = std::make_shared<ui::ImageView>(tablet ? ui::Rect{98, 10, 68, 68} : ui::Rect{54, 5, 34, 34});
    headView_->setName("headView");
    // On a phone 17 is half of 34, which makes the picture a circle; a tablet gets a rounded
    // square.
    headView_->layer().cornerRadius = tablet ? 15 : 17;
    headView_->setClipsToBounds(true);
    headView_->setBackgroundColor(ui::Color::rgb(200, 215, 230));
    const double nameX = tablet ? 201 : 103;
    const double valueX = tablet ? 600 : 241, valueWidth = tablet ? 128 : 64;
    // The name ends where the value column begins, so its width is 600 - 201 = 399 on a tablet and
    // 241 - 103 = 138 on a phone.
    nickName_ = VocabularyViews::label({nameX, 0, valueX - nameX, h}, "nickName", tablet ? 22 : 15, ui::Color::black(),
                                       ui::TextAlignment::Left);
    nickName_->setBackgroundColor(ui::Color::clear());
    score_ = VocabularyViews::label({valueX, 0, valueWidth, h}, "score", tablet ? 22 : 14, ui::Color::rgb(126, 127, 126),
                                    ui::TextAlignment::Right);
    score_->setAdjustsFontSizeToFitWidth(true);
    // The bar goes in first so that the picture, name and value lie over it, and the crown follows
    // the rank square it covers.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{percentBg_, order_, crown_, headView_,
                                                                              nickName_, score_})
        contentView().addSubview(view);
}

// Only the crown changes here. The rank label keeps its text, so the caller has to blank it for a
// first row.
void BangDanCell::setIsNo1(bool no1)
{
    isNo1_ = no1;
    crown_->setHidden(!no1);
}

// The ratio is not clamped, so the caller keeps it between 0 and 1. Half gives 340 points on a
// tablet and 138 on a phone; the left edge stays put.
void BangDanCell::setBarRatio(double ratio)
{
    ui::Rect frame = percentBg_->frame();
    frame.size.width = ratio * fullBarWidth();
    percentBg_->setFrame(frame);
}
