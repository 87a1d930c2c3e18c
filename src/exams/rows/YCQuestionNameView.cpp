/*
 * Shows a question's text in a plain view instead of a table row, with frames worked out once from
 * the constructor's frame.
 */
#include "exams/rows/YCQuestionNameView.h"

#include "exams/views/YCHeight.h"

YCQuestionNameView::YCQuestionNameView(ui::Rect frame) : View(frame)
{
    contentView_ = std::make_shared<ui::View>(ui::Rect{0, 0, frame.size.width, frame.size.height});
    // Leaves 10 at each side: a 320-wide frame gives a 300-wide label, and one under 20 gives 0.
    questionLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 0, std::max(0.0, frame.size.width - 20), frame.size.height});
    questionLabel_->setName("questionLabel");
    questionLabel_->setNumberOfLines(0);
    contentView_->addSubview(questionLabel_);
    addSubview(contentView_);
}

void YCQuestionNameView::setContentWithQuestion(const std::string& text)
{
    questionLabel_->setAttributedText(YCHeight::YCSpaceingWithSpace(text, 7));
}

double YCQuestionNameView::heightOfQuestionName(const std::string& text, ui::Size size)
{
    // Keep in step with the spacing of 7 used above.
    return YCHeight::YCHeightWithSizeSpaceSeven(text, size);
}
