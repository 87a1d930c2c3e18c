/*
 * Lays out a notebook row once in the constructor and fills it from a shared record in setWord.
 * The word and count are placed from the left, the arrow and time from the right edge.
 */
#include "vocabulary/MyWordRecordsCell.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Device.h"
#include "vocabulary/VocabularyViews.h"

double MyWordRecordsCell::baseHeight() { return VocabularyViews::size(72, 53); }

MyWordRecordsCell::MyWordRecordsCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    const bool tablet = ScreenHelpers::isTablet();
    // The labels take the base height, not the cell's, so they stay in the top part when the row
    // grows for a details panel.
    const double w = ui::Device::current().screenSize().width, h = baseHeight();
    setFrame({0, 0, w, h});
    setBackgroundColor(ui::Color::whiteColor());
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    const double wordWidth = tablet ? 320 : 140;
    word_label_ = VocabularyViews::label({10, 0, wordWidth, h}, "word", tablet ? 36 : 20, ui::Color::black(),
                                         ui::TextAlignment::Left);
    reviewCount_ = VocabularyViews::label({10 + wordWidth, 0, tablet ? 180.0 : 80.0, h}, "reviewCount", tablet ? 32 : 14,
                                          ui::Color::rgb(128, 128, 128), ui::TextAlignment::Left);
    const ui::Rect arrow = tablet ? ui::Rect{w - 40, 15, 30, 30} : ui::Rect{w - 25, 14, 15, 15};
    arrow_ = std::make_shared<ui::ImageView>(arrow, ui::Image::named("down_os7"));
    arrow_->setName("contentImageView");
    const double timeWidth = tablet ? 280 : 120, timeGap = tablet ? 30 : 10;
    // Placed backwards from the arrow: on a phone 320 wide the arrow is at 295, so the time runs
    // from 165 to 285.
    time_ = VocabularyViews::label({arrow.origin.x - timeGap - timeWidth, 0, timeWidth, h}, "time", tablet ? 18 : 14,
                                   ui::Color::rgb(170, 170, 170), ui::TextAlignment::Right);
    for (const auto& label : {word_label_, reviewCount_, time_}) {
        label->setBackgroundColor(ui::Color::clear());
        contentView().addSubview(label);
    }
    contentView().addSubview(arrow_);
}

void MyWordRecordsCell::setWord(std::shared_ptr<WordsRecord> word)
{
    word_ = std::move(word);
    // A null record is stored, but the labels keep their present texts.
    if (!word_) return;
    word_label_->setText(word_->wordEN);
    time_->setText(word_->time);
    reviewCount_->setText(word_->reviewCount);
}

// Changes the arrow only; the row's height and panel are the table owner's business.
void MyWordRecordsCell::setExpanded(bool expanded) { arrow_->setImage(ui::Image::named(expanded ? "up_os7" : "down_os7")); }
