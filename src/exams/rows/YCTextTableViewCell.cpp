/*
 * Builds the row once with fixed frames: the picture ends at x 38 and the text starts at 46, 8
 * further right.
 */
#include "exams/rows/YCTextTableViewCell.h"

YCTextTableViewCell::YCTextTableViewCell() : TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    selectedimageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 8, 28, 28});
    selectedimageView_->setName("selectedimageView");
    questionLabel_ = std::make_shared<ui::Label>(ui::Rect{46, 0, 260, kHeight});
    questionLabel_->setName("questionLabel");
    contentView().addSubview(selectedimageView_);
    contentView().addSubview(questionLabel_);
}
