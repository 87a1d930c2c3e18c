/*
 * Builds a table row with one centred label and no selection look, and refits the label to the
 * content view on each layout.
 */
#include "exams/YCConfirmTableViewCell.h"

#include "platform/ui/KitTypeSizes.h"

YCConfirmTableViewCell::YCConfirmTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    title_ = std::make_shared<ui::Label>();
    title_->setName("titleLable");
    title_->setTextAlignment(ui::TextAlignment::Center);
    title_->setTextColor(ui::Color::hex("#333333"));
    title_->setFont(ui::Font::system(ui::KitTypeSizes::pick(15, 22)));
    contentView().addSubview(title_);
}

void YCConfirmTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Size size = contentView().bounds().size;
    // 10 on each side: a content view 260 wide gives a label 240 wide.
    title_->setFrame({10, 0, size.width - 20, size.height});
}
