/*
 * Builds a table row from a text label and a one-point image view used as a rule, and places both
 * again from the content view's current size at every layout.
 */
#include "exams/YCTestListTableViewCell.h"

#include "exams/views/MPUtils.h"

YCTestListTableViewCell::YCTestListTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    name_ = std::make_shared<ui::Label>();
    name_->setName("listNameLabel");
    name_->setTextColor(ui::Color::hex("#333333"));
    name_->setFont(ui::Font::system(MPUtils::deviceIsIpad() ? 17 : 15));
    line_ = std::make_shared<ui::ImageView>();
    line_->setBackgroundColor(ui::Color::hex("#cccccc"));
    contentView().addSubview(name_);
    contentView().addSubview(line_);
}

void YCTestListTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Size size = contentView().bounds().size;
    // The label stops one point short of the bottom to leave room for the line: at 320 by 52 it is
    // 290 by 51, and the line sits at y 51.
    name_->setFrame({15, 0, size.width - 30, size.height - 1});
    line_->setFrame({0, size.height - 1, size.width, 1});
}
