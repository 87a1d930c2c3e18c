/*
 * Stacks a wrapping title over an answer field, each based on half of the row's height. The
 * constructor takes the font from the short blank's row, so both kinds of blank look alike, and
 * layoutSubviews places the parts from the content view's current size.
 */
#include "exams/rows/YCBlankTitelLongTableViewCell.h"

#include "exams/rows/YCBlankTitelShotTableViewCell.h"
#include "exams/views/YCHeight.h"

YCBlankTitelLongTableViewCell::YCBlankTitelLongTableViewCell()
    : TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    blankTitelLabel_ = std::make_shared<ui::Label>();
    blankTitelLabel_->setName("blankTitelLabel");
    blankTitelLabel_->setNumberOfLines(0);
    blankAnsweTextField_ = std::make_shared<ui::TextField>();
    blankAnsweTextField_->setName("blankAnsweTextField");
    YCBlankTitelShotTableViewCell::setRowType(*blankTitelLabel_, *blankAnsweTextField_);
    contentView().addSubview(blankTitelLabel_);
    contentView().addSubview(blankAnsweTextField_);
}

double YCBlankTitelLongTableViewCell::rowHeight() { return YCHeight::sized(140, 110); }

void YCBlankTitelLongTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const ui::Size size = contentView().bounds().size;
    // The max keeps the width at 0 or more in a row narrower than its two insets.
    const double half = size.height / 2, inset = YCHeight::rowInset(), width = std::max(0.0, size.width - 2 * inset);
    blankTitelLabel_->setFrame({inset, 0, width, half});
    // In a 110-high row half is 55: the title takes 0 to 55 and the field 55 to 104, which leaves
    // 6 free below it.
    blankAnsweTextField_->setFrame({inset, half, width, std::max(0.0, half - 6)});
}
