#include "exams/rows/YCBlankTitelLongTableViewCell.h"

YCBlankTitelLongTableViewCell::YCBlankTitelLongTableViewCell()
    : TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    blankTitelLabel_ = std::make_shared<ui::Label>();
    blankTitelLabel_->setName("blankTitelLabel");
    blankTitelLabel_->setNumberOfLines(0);
    blankAnsweTextField_ = std::make_shared<ui::TextField>();
    blankAnsweTextField_->setName("blankAnsweTextField");
    contentView().addSubview(blankTitelLabel_);
    contentView().addSubview(blankAnsweTextField_);
}

void YCBlankTitelLongTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const ui::Size size = contentView().bounds().size;
    const double half = size.height / 2;
    blankTitelLabel_->setFrame({10, 0, std::max(0.0, size.width - 20), half});
    blankAnsweTextField_->setFrame({10, half, std::max(0.0, size.width - 20), std::max(0.0, half - 6)});
}
