/*
 * Shows one text option behind its choose button. setContentWithString fills the row from the
 * option, the chosen letter and the position, while YCOptionMark supplies the letter, the button's
 * look and the left edges. Layout depends on the content view's size, not on the option.
 */
#include "exams/rows/YCQuestionChoiceTableViewCell.h"

#include "exams/rows/YCOptionMark.h"
#include "exams/views/YCHeight.h"

YCQuestionChoiceTableViewCell::YCQuestionChoiceTableViewCell()
    : TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setClipsToBounds(true);
    choiceLabel_ = std::make_shared<ui::Label>();
    choiceLabel_->setName("choiceLabel");
    choiceLabel_->setNumberOfLines(0);
    choiceLabel_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    chooseBtn_ = std::make_shared<ui::Button>();
    chooseBtn_->setName("chooseBtn");
    contentView().addSubview(choiceLabel_);
    contentView().addSubview(chooseBtn_);
}

void YCQuestionChoiceTableViewCell::setContentWithString(const std::string& option, const std::string& selectItem,
                                                         std::size_t index)
{
    choiceLabel_->setFont(ui::Font::system(YCHeight::sized(20, 15)));
    // Index 1 with "text" gives "B.text"; past the fifth option the letter is empty and the text
    // starts with the dot.
    choiceLabel_->setAttributedText(YCHeight::YCSpaceingWithSpace(YCOptionMark::letterAt(index) + "." + option, 7));
    YCOptionMark::show(*chooseBtn_, index, selectItem);
    setNeedsLayout();
}

void YCQuestionChoiceTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const ui::Size size = contentView().bounds().size;
    const double left = YCOptionMark::textLeft();
    chooseBtn_->setFrame(YCOptionMark::buttonFrame(size));
    // The text runs from its left edge to one inset before the row's end, with a width of 0 if
    // nothing is left.
    choiceLabel_->setFrame({left, 0, std::max(0.0, size.width - left - YCHeight::rowInset()), size.height});
}
