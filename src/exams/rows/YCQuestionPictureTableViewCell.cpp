#include "exams/rows/YCQuestionPictureTableViewCell.h"

#include "exams/rows/YCExamPictures.h"
#include "exams/rows/YCOptionMark.h"
#include "exams/views/YCHeight.h"

namespace {
constexpr double kButtonSide = 28;
} // namespace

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

void YCQuestionPictureTableViewCell::setContentWithPicName(const std::string& picName, const std::string& selectItem,
                                                           std::size_t index)
{
    chooseImage_->setImage(YCExamPictures::getImage(picName));
    numberLabel_->setFont(ui::Font::system(YCHeight::sized(20, 15)));
    numberLabel_->setText(YCOptionMark::letterAt(index) + ".");
    YCOptionMark::show(*chooseBtn_, index, selectItem);
}

void YCQuestionPictureTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const ui::Size size = contentView().bounds().size;
    chooseBtn_->setFrame({10, (size.height - kButtonSide) / 2, kButtonSide, kButtonSide});
    numberLabel_->setFrame({42, 0, 30, size.height});
    chooseImage_->setFrame({72, 6, 100, size.height - 12});
}
