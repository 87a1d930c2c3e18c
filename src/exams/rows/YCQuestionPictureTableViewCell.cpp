/*
 * Shows one picture option as a button, a letter and a picture side by side. setContentWithPicName
 * loads the picture through YCExamPictures and takes the letter and mark from YCOptionMark, so its
 * button and letter line up with those of a text option. layoutSubviews works from the row's size
 * and the device's measures.
 */
#include "exams/rows/YCQuestionPictureTableViewCell.h"

#include "exams/rows/YCExamPictures.h"
#include "exams/rows/YCOptionMark.h"
#include "exams/views/YCHeight.h"

YCQuestionPictureTableViewCell::YCQuestionPictureTableViewCell()
    : TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    chooseBtn_ = std::make_shared<ui::Button>();
    chooseBtn_->setName("chooseBtn");
    chooseImage_ = std::make_shared<ui::ImageView>();
    chooseImage_->setName("chooseImage");
    chooseImage_->setContentMode(ui::ContentMode::AspectFit);
    numberLabel_ = std::make_shared<ui::Label>();
    numberLabel_->setName("numberLabel");
    contentView().addSubview(chooseBtn_);
    contentView().addSubview(numberLabel_);
    contentView().addSubview(chooseImage_);
}

// kHeight is the phone's height; a tablet's row is 140.
double YCQuestionPictureTableViewCell::rowHeight() { return YCHeight::sized(140, kHeight); }

void YCQuestionPictureTableViewCell::setContentWithPicName(const std::string& picName, const std::string& selectItem,
                                                           std::size_t index)
{
    // A name that gives no picture clears the one left from the row's earlier use.
    chooseImage_->setImage(YCExamPictures::getImage(picName));
    numberLabel_->setFont(ui::Font::system(YCHeight::sized(20, 15)));
    numberLabel_->setText(YCOptionMark::letterAt(index) + ".");
    YCOptionMark::show(*chooseBtn_, index, selectItem);
}

void YCQuestionPictureTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const ui::Size size = contentView().bounds().size;
    // A tablet shows the picture larger on its taller row, further right after its larger letter.
    const double left = YCOptionMark::textLeft(), letter = YCHeight::sized(40, 30);
    chooseBtn_->setFrame(YCOptionMark::buttonFrame(size));
    numberLabel_->setFrame({left, 0, letter, size.height});
    // On a phone the letter takes 42 to 72 and the picture 72 to 172; on a tablet they take 72 to
    // 112 and 112 to 292. The picture keeps 6 free above and below.
    chooseImage_->setFrame({left + letter, 6, YCHeight::sized(180, 100), size.height - 12});
}
