#include "dubbing/YCFilmVoiceTableViewCell.h"

YCFilmVoiceTableViewCell::YCFilmVoiceTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    typeImageView_ = std::make_shared<ui::ImageView>();
    typeImageView_->setContentMode(ui::ContentMode::ScaleToFill);
    contentView().addSubview(typeImageView_);
    title_ = std::make_shared<ui::Label>();
    title_->setTextColor(ui::Color::whiteColor());
    contentView().addSubview(title_);
}

void YCFilmVoiceTableViewCell::setContent(const std::string& picture, const std::string& title, double height)
{
    // The banner keeps its picture's own shape (the pictures are 600 by 270), as high as the row less 8 points
    // above and below, centred across the row.
    const double banner = (height - 16) * kPictureShape;
    const double w = bounds().size.width > 0 ? bounds().size.width : banner + 20;
    const double left = (w - banner) / 2;
    setName(picture);
    typeImageView_->setFrame({left, 8, banner, height - 16});
    typeImageView_->setImage(ui::Image::named(picture));
    // The title's type grows with the row (30 points on a 144-point phone row); its line, a third taller than
    // the type, grows with it, so a tablet's larger title is not cut at the label's foot.
    const double type = height / 144 * 30, line = type * 4 / 3;
    title_->setFrame({left + 20, height / 2 - line / 2, banner - 40, line});
    title_->setFont(ui::Font::boldSystem(type));
    title_->setText(title);
}
