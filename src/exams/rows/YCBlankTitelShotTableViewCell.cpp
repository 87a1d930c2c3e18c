/*
 * Puts a blank's title beside its answer field and tells a caller which titles suit this layout.
 * setRowType gives the parts their font, and layoutSubviews splits the width between them.
 */
#include "exams/rows/YCBlankTitelShotTableViewCell.h"

#include "exams/views/YCHeight.h"
#include "platform/ui/Utf8.h"

YCBlankTitelShotTableViewCell::YCBlankTitelShotTableViewCell()
    : TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    blankNumberLabel_ = std::make_shared<ui::Label>();
    blankNumberLabel_->setName("blankNumberLabel");
    blankAnswerTextField_ = std::make_shared<ui::TextField>();
    blankAnswerTextField_->setName("blankAnswerTextField");
    setRowType(*blankNumberLabel_, *blankAnswerTextField_);
    contentView().addSubview(blankNumberLabel_);
    contentView().addSubview(blankAnswerTextField_);
}

double YCBlankTitelShotTableViewCell::rowHeight() { return YCHeight::sized(60, 44); }

// Static and given its parts by reference, so the long blank's constructor can use it on its own
// label and field.
void YCBlankTitelShotTableViewCell::setRowType(ui::Label& title, ui::TextField& answer)
{
    const ui::Font font = ui::Font::system(YCHeight::sized(20, 17));
    title.setFont(font);
    answer.font = font;
}

bool YCBlankTitelShotTableViewCell::fitsTitle(const std::string& title)
{
    // Counts decoded characters, not bytes: ten common Chinese characters take 30 bytes in UTF-8
    // and still fit, eleven do not.
    return ui::utf8::decode(title).size() <= kMaxTitleCharacters;
}

void YCBlankTitelShotTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const ui::Size size = contentView().bounds().size;
    // The title gets at most half the row, so a narrow row still leaves the field some room.
    const double inset = YCHeight::rowInset(), labelWidth = std::min(YCHeight::sized(220, 150), size.width / 2);
    blankNumberLabel_->setFrame({inset, 0, labelWidth, size.height});
    // The three insets lie left of the title, between the parts and right of the field.
    blankAnswerTextField_->setFrame(
        {2 * inset + labelWidth, 6, std::max(0.0, size.width - labelWidth - 3 * inset), size.height - 12});
}
