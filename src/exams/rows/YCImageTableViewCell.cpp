/*
 * Builds a row of three parts at fixed frames, from left to right: the selection picture at 10 to
 * 38, the text at 46 to 76 and the question picture at 80 to 180.
 */
#include "exams/rows/YCImageTableViewCell.h"

YCImageTableViewCell::YCImageTableViewCell() : TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    // The parts share a middle at 41 (27 + 14, 82 / 2, 6 + 35).
    selectedImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 27, 28, 28});
    selectedImageView_->setName("selectedImageView");
    questionLabel_ = std::make_shared<ui::Label>(ui::Rect{46, 0, 30, 82});
    questionLabel_->setName("questionLabel");
    questionImageView_ = std::make_shared<ui::ImageView>(ui::Rect{80, 6, 100, 70});
    questionImageView_->setName("questionImageView");
    questionImageView_->setContentMode(ui::ContentMode::AspectFit);
    contentView().addSubview(selectedImageView_);
    contentView().addSubview(questionLabel_);
    contentView().addSubview(questionImageView_);
}
