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
    const double w = contentView().bounds().size.width > 0 ? contentView().bounds().size.width : height / 144 * 320;
    setName(picture);
    typeImageView_->setFrame({10, 8, w - 20, height - 16});
    typeImageView_->setImage(ui::Image::named(picture));
    title_->setFrame({30, height / 2 - 20, w - 60, 40});
    title_->setFont(ui::Font::boldSystem(height / 144 * 30));
    title_->setText(title);
}
