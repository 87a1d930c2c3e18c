/*
 * Shows one notebook word as a table row that the table can reuse. Fonts and sizes are chosen once
 * in the constructor, frames are set at each layout, and setWord fills in the texts and the tick
 * for the row's current word.
 */
#include "vocabulary/WordTableViewCell.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Device.h"
#include "vocabulary/VocabularyViews.h"

std::shared_ptr<WordTableViewCell> WordTableViewCell::cellWithTableView(ui::TableView& table)
{
    // The cast gives null both when the table has no row to reuse and when the row is of another
    // class; either way a new one is made.
    auto cell = std::dynamic_pointer_cast<WordTableViewCell>(table.dequeueReusableCell(kIdentifier));
    return cell ? cell : std::make_shared<WordTableViewCell>();
}

WordTableViewCell::WordTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Value1, kIdentifier)
{
    const bool tablet = ScreenHelpers::isTablet();
    setFrame({0, 0, ui::Device::current().screenSize().width, VocabularyViews::size(60, 44)});
    check_ = std::make_shared<ui::ImageView>(tablet ? ui::Rect{20, 12, 36, 36} : ui::Rect{10, 12, 20, 20},
                                             ui::Image::named("unchecked"));
    check_->setName("checkImageView");
    wordLabel_ = VocabularyViews::label({}, "wordLabel", tablet ? 32 : 18, ui::Color::black(), ui::TextAlignment::Left);
    reviewLabel_ = VocabularyViews::label({}, "reviewLabel", tablet ? 32 : 18, ui::Color::rgb(128, 128, 128));
    // The word's box runs beneath the review count's, on a phone 40 to 340 against 130 to 200, so
    // the upper label must be see-through.
    for (const auto& label : {wordLabel_, reviewLabel_}) label->setBackgroundColor(ui::Color::clear());
    detailTextLabel().setFont(ui::Font::system(tablet ? 18 : 12));
    detailTextLabel().setTextColor(ui::Color::rgb(170, 170, 170));
    contentView().addSubview(check_);
    contentView().addSubview(wordLabel_);
    contentView().addSubview(reviewLabel_);
}

void WordTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const bool tablet = ScreenHelpers::isTablet();
    const double h = bounds().size.height;
    const double wordX = check_->frame().maxX() + 10;
    wordLabel_->setFrame({wordX, 0, 300, tablet ? h + 16 : h});
    reviewLabel_->setFrame({tablet ? 300.0 : 130.0, 0, tablet ? 100.0 : 70.0, tablet ? h + 16 : h});
}

void WordTableViewCell::setWord(std::shared_ptr<WordsRecord> word)
{
    word_ = std::move(word);
    // A null word is stored, but the texts and tick of the previous word stay on screen.
    if (!word_) return;
    wordLabel_->setText(word_->wordEN);
    reviewLabel_->setText(word_->reviewCount);
    detailTextLabel().setText(word_->time);
    setChecked(word_->isChecked);
}

void WordTableViewCell::setChecked(bool checked) { check_->setImage(ui::Image::named(checked ? "checked" : "unchecked")); }
