#include "exams/rows/YCBlankTitelShotTableViewCell.h"

#include "platform/ui/Utf8.h"

YCBlankTitelShotTableViewCell::YCBlankTitelShotTableViewCell()
    : TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    blankNumberLabel_ = std::make_shared<ui::Label>();
    blankNumberLabel_->setName("blankNumberLabel");
    blankAnswerTextField_ = std::make_shared<ui::TextField>();
    blankAnswerTextField_->setName("blankAnswerTextField");
    contentView().addSubview(blankNumberLabel_);
    contentView().addSubview(blankAnswerTextField_);
}

bool YCBlankTitelShotTableViewCell::fitsTitle(const std::string& title)
{
    return ui::utf8::decode(title).size() <= kMaxTitleCharacters;
}

void YCBlankTitelShotTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const ui::Size size = contentView().bounds().size;
    const double labelWidth = std::min(150.0, size.width / 2);
    blankNumberLabel_->setFrame({10, 0, labelWidth, size.height});
    blankAnswerTextField_->setFrame({20 + labelWidth, 6, std::max(0.0, size.width - labelWidth - 30), size.height - 12});
}
