/*
 * Shows a question's text in one wrapping label. The text is set with a spacing of 7, and the
 * static height method measures with the matching spacing, so a row can be sized before it is
 * built.
 */
#include "exams/rows/VoiceQuestionTableViewCell.h"

#include "exams/views/YCHeight.h"

VoiceQuestionTableViewCell::VoiceQuestionTableViewCell() : TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    questionLabel_ = std::make_shared<ui::Label>();
    questionLabel_->setName("questionLabel");
    // 0 lifts the line limit, so a long question wraps.
    questionLabel_->setNumberOfLines(0);
    contentView().addSubview(questionLabel_);
}

void VoiceQuestionTableViewCell::setContentWithQuestion(const std::string& text)
{
    questionLabel_->setAttributedText(YCHeight::YCSpaceingWithSpace(text, 7));
}

double VoiceQuestionTableViewCell::heightOfQuestionName(const std::string& text, ui::Size size)
{
    // Tied to the 7 in setContentWithQuestion; change both together or the measured height no
    // longer fits the text.
    return YCHeight::YCHeightWithSizeSpaceSeven(text, size);
}
