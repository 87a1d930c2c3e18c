/*
 * Keeps a label and an image view over the same area and shows one of them, chosen by
 * isPicturePath. The height function makes the same test, so the measured height fits the part
 * that is shown.
 */
#include "exams/rows/YCVoiceRowCell.h"

#include "exams/rows/YCExamPictures.h"
#include "exams/views/YCHeight.h"

YCVoiceRowCell::YCVoiceRowCell(const char* identifier, const char* labelName, const char* imageName)
    : TableViewCell(ui::TableViewCellStyle::Default, identifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    label_ = std::make_shared<ui::Label>();
    label_->setName(labelName);
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    image_ = std::make_shared<ui::ImageView>();
    image_->setName(imageName);
    image_->setContentMode(ui::ContentMode::AspectFit);
    contentView().addSubview(label_);
    contentView().addSubview(image_);
}

bool YCVoiceRowCell::isPicturePath(const std::string& text) { return YCExamPictures::isPicturePath(text); }

void YCVoiceRowCell::setContentWithText(const std::string& text)
{
    const bool picture = isPicturePath(text);
    // Both flags are set on each call, because a reused row may have shown the other kind before.
    label_->setHidden(picture);
    image_->setHidden(!picture);
    if (picture) {
        image_->setImage(YCExamPictures::getImage(text));
        return;
    }
    label_->setFont(ui::Font::system(YCHeight::sized(20, 15)));
    label_->setAttributedText(YCHeight::YCSpaceingWithSpace(text, kSpacing));
}

double YCVoiceRowCell::heightOfText(const std::string& text, ui::Size size, double extra)
{
    // Neither size nor extra counts for a picture. A text measured at 50 with an extra of 24 gives
    // 74.
    if (isPicturePath(text)) return kPictureHeight;
    return YCHeight::YCHeightWithSize(text, size) + extra;
}

void YCVoiceRowCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const ui::Size size = contentView().bounds().size;
    const double inset = YCHeight::rowInset(), width = std::max(0.0, size.width - 2 * inset);
    // In a row 100 high the text gets 60 and the picture 90; the limits at 0 keep a very small row
    // from producing negative sizes.
    label_->setFrame({inset, 20, width, std::max(0.0, size.height - 40)});
    image_->setFrame({inset, 5, width, std::max(0.0, size.height - 10)});
}
