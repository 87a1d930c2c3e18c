/*
 * Builds the five views of a sentence row once, at fixed tablet or phone positions, without any
 * text or picture. The code that fills the row reaches them through the accessors and has to size
 * the two text labels itself. Those two labels sit in contentView(), while the score, face and
 * avatar are added to the cell itself.
 */
#include "practice/SentenceTableCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

SentenceTableCell::SentenceTableCell(std::string reuseIdentifier, bool tablet)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    const double textX = tablet ? 54 : 50;
    const double textWidth = tablet ? 660 : 220;
    // Both text labels start at the same origin with height 0 and no line limit. When both carry
    // text, the second has to be moved below the wrapped height of the first, or they overlap.
    contentLabel_ = std::make_shared<ui::Label>(ui::Rect{textX, 10, textWidth, 0});
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setBackgroundColor(ui::Color::clear());
    nativeContentLabel_ = std::make_shared<ui::Label>(ui::Rect{textX, 10, textWidth, 0});
    nativeContentLabel_->setNumberOfLines(0);
    nativeContentLabel_->setLineBreakMode(ui::LineBreakMode::CharWrapping);
    nativeContentLabel_->setTextColor(ui::Color::rgb(105, 105, 105));
    nativeContentLabel_->setFont(ui::Font::system(tablet ? 24 : 16));
    nativeContentLabel_->setBackgroundColor(ui::Color::clear());
    cellScore_ = std::make_shared<ui::Label>(tablet ? ui::Rect{700, 60, 50, 30} : ui::Rect{268, 60, 50, 30});
    cellScore_->setTextAlignment(ui::TextAlignment::Center);
    cellScore_->setFont(ui::Font::named("Arial", 24));
    cellFace_ = std::make_shared<ui::ImageView>(tablet ? ui::Rect{710, 8, 30, 30} : ui::Rect{276, 8, 30, 30});
    headImage_ = std::make_shared<ui::ImageView>(tablet ? ui::Rect{10, 10, 36, 36} : ui::Rect{5, 5, 36, 36});
    contentView().addSubview(contentLabel_);
    contentView().addSubview(nativeContentLabel_);
    addSubview(cellScore_);
    addSubview(cellFace_);
    addSubview(headImage_);
}
