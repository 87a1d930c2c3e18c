#include "practice/ResultCell.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "practice/HubViews.h"

ResultCell::ResultCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier),
      tagImageView_(std::make_shared<ui::ImageView>()), scoreBackground_(std::make_shared<ui::ImageView>()),
      bookNameLabel_(std::make_shared<ui::Label>()), lessonNameLabel_(std::make_shared<ui::Label>()),
      scoreLabel_(std::make_shared<ui::Label>()), uploadLabel_(std::make_shared<ui::Label>()),
      timeLabel_(std::make_shared<ui::Label>()), line_(std::make_shared<ui::View>())
{
    const bool pad = ScreenHelpers::isTablet();
    const double k = pad ? 2 : 1;  // the tablet doubles every phone size
    selectionStyle = ui::TableViewCellSelectionStyle::Gray;
    tagImageView_->setFrame({10 * k, 25 * k, 40 * k, 15 * k});
    tagImageView_->setUserInteractionEnabled(true);
    // The texts end short of the score column (from 180), so the caption "分数:" never touches them.
    bookNameLabel_->setFrame({60 * k, 8 * k, 114 * k, 22 * k});
    bookNameLabel_->setFont(ui::Font::boldSystem(17 * k));
    bookNameLabel_->setTextColor(ui::Color::black());
    bookNameLabel_->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    lessonNameLabel_->setFrame({60 * k, 32 * k, 114 * k, 18 * k});
    lessonNameLabel_->setFont(ui::Font::system(14 * k));
    lessonNameLabel_->setTextColor(ui::Color::rgb(48, 48, 48));
    timeLabel_->setFrame({60 * k, 54 * k, 114 * k, 16 * k});
    timeLabel_->setFont(ui::Font::system(12 * k));
    timeLabel_->setTextColor(ui::Color::gray());
    scoreBackground_->setFrame({(250 - 40) * k, (28 - 24) * k, 80 * k, 70 * k});
    scoreLabel_->setFrame({(250 - 40) * k, 4 * k, 80 * k, 24 * k});
    scoreLabel_->setFont(ui::Font::boldSystem(20 * k));
    scoreLabel_->setTextAlignment(ui::TextAlignment::Center);
    uploadLabel_->setFrame({(250 - 70) * k, 4 * k, 140 * k, 70 * k});
    uploadLabel_->setFont(ui::Font::system(10 * k));
    uploadLabel_->setNumberOfLines(0);
    line_->setFrame({0, 79 * k, pad ? 768.0 : 320.0, 1});
    line_->setBackgroundColor(HubViews::lineGrey());
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             tagImageView_, bookNameLabel_, lessonNameLabel_, timeLabel_, scoreBackground_, uploadLabel_, scoreLabel_, line_})
        contentView().addSubview(view);
}
